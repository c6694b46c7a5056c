// The level list's objects: a title bar with the back button, the wrap-around list of two pack
// pages of 3 × 5 level buttons, and the arrows with the pack counter along the bottom.
#include "art/catalog.h"
#include "art/names.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "ui/level_list.h"
#include "ui/text_localizer.h"

#include <string>

namespace scene {

namespace {

namespace sprite = art::sprite;
using engine::Anchor;
using engine::SceneObject;
using engine::Transform;
using engine::Vec2;
using Tundrix_Engine::LevelListMenu;

const LocalTexts kTitle{"Levels", "Niveaux", "Level", "Уровни", "Niveles", "Livelli"};
// Under a level that is unlocked but not made yet, in place of its stars.
const LocalTexts kSoon{"Soon", "Bientôt", "Bald", "Скоро", "Pronto", "Presto"};

// Rows of the screen, from its top and bottom edges (canvas units). The top 90 units are left
// to the banner.
constexpr float kTitleY = -150.0f;
constexpr float kListTop = 208.0f;
constexpr float kListBottom = 126.0f;
constexpr float kBottomBarY = 68.0f;
constexpr float kBarButton = 78.0f;

// A page: 3 columns of 5 rows; each cell a button with its stars hanging below it.
constexpr int kColumns = 3;
constexpr int kRows = 5;
constexpr float kCellWidth = 150.0f;
constexpr float kCellHeight = 122.0f;
constexpr float kPageWidth = 540.0f;
constexpr float kPageHeight = kRows * kCellHeight;
constexpr float kButtonSize = 96.0f;
// The button art's face sits a little above the sprite's centre (a lip hangs below it).
constexpr float kFaceLift = 4.5f;
// The button within its cell, and the stars below the button's centre, over the lip of
// its face.
constexpr float kButtonRise = 9.0f;
constexpr float kStarsDrop = -47.0f;
constexpr Vec2 kStarsSize{90.0f, 36.0f};

void BuildLevelButton(const ScreenContext& ctx, Transform& page, int index, Vec2 pos) {
    const UiSkin& skin = ctx.skin;
    engine::UISprite& face = skin.MakeSprite(page, "Level" + std::to_string(index + 1),
                                             sprite::kLevelButton, {kButtonSize, kButtonSize}, pos);
    face.Rect().SetPointerTarget(true);
    face.Object().AddComponent<engine::Button>();
    auto& button = face.Object().AddComponent<Tundrix_Engine::LevelButton>();
    button.OpenFace = skin.Sprite(sprite::kLevelButton);
    button.ClosedFace = skin.Sprite(sprite::kLevelButtonLocked);
    Transform& t = face.GetTransform();

    engine::UISprite& lock =
        skin.MakeSprite(t, "Lock", sprite::kLevelLock, {56, 56}, {0, kFaceLift});
    lock.SetPreserveAspect(true);

    SceneObject& num = engine::CreateUIObject("Num", t, {80, 58}, {0, kFaceLift + 1});
    auto& label = num.AddComponent<engine::Label>();
    UiSkin::StyleText(label, TextStyle::Button, 46);
    label.SetFont(UiSkin::LatinFont());
    label.SetText(std::to_string(index + 1));

    const float below = kStarsDrop - kFaceLift - 1;
    engine::UISprite& stars =
        skin.MakeSprite(num.GetTransform(), "Stars", sprite::kStars0, kStarsSize, {0, below});
    stars.SetPreserveAspect(true);
    button.Stars = stars.Object().AddComponent<Tundrix_Engine::LevelButtonStars>();

    LocalLabelParts soon = skin.MakeLabel(num.GetTransform(), "Soon", kSoon, {112, 30},
                                          {0, below - 4}, TextStyle::Light, 23);
    soon.label->Object().SetActive(false);
}

SceneObject& BuildPage(const ScreenContext& ctx, Transform& content, int pageIndex) {
    SceneObject& page = engine::CreateUIObject("Pack" + std::to_string(pageIndex), content,
                                               {kPageWidth, kPageHeight});
    page.AddComponent<Tundrix_Engine::LevelPackPanel>();
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int col = i % kColumns;
        const int row = i / kColumns;
        const Vec2 cell{(static_cast<float>(col) - (kColumns - 1) * 0.5f) * kCellWidth,
                        ((kRows - 1) * 0.5f - static_cast<float>(row)) * kCellHeight};
        BuildLevelButton(ctx, page.GetTransform(), i, cell + Vec2{0, kButtonRise});
    }
    return page;
}

engine::Button& BarButton(const ScreenContext& ctx, Transform& parent, std::string name,
                          std::string_view icon, ButtonColor color, Anchor anchor, Vec2 pos) {
    IconButtonParts b =
        ctx.skin.MakeIconButton(parent, std::move(name), icon, color, {}, kBarButton);
    b.face->Rect().SetAnchor(anchor, false);
    b.face->GetTransform().SetLocalPosition({pos.x, pos.y, 0});
    return *b.button;
}

}  // namespace

void BuildLevelListScreen(const ScreenContext& ctx, LevelListMenu& menu) {
    SceneObject& root = menu.Object();
    Transform& t = root.GetTransform();
    UiSkin::FillScreen(root);
    const engine::Ref<LevelListMenu> self(menu);
    // A press anywhere on the list is the list's, never a shot into the field behind it.
    engine::EnsureRect(root).SetPointerTarget(true);

    // The screen's own backdrop, in the colour of the game's: the walls and the gun of the
    // field behind stay out of the picture.
    engine::UISprite& backdrop = ctx.skin.MakeSprite(t, "Backdrop", sprite::kBackdrop, {});
    backdrop.Rect().Stretch();
    backdrop.SetColor(art::Catalog::DefaultBackdropColor());
    ctx.skin.MakeSprite(backdrop.GetTransform(), "Vignette", sprite::kVignette, {})
        .Rect()
        .Stretch();
    menu.Backdrop = backdrop;

    // ---- the title bar
    engine::Button& back = BarButton(ctx, t, "LevelListBackButton", sprite::kIconBack,
                                     ButtonColor::Orange, Anchor::TopLeft, {58, kTitleY});
    back.OnClick.Add([self] {
        if (LevelListMenu* m = self.Get()) m->Close();
    });
    SceneObject& bar = engine::CreateUIObject("TitleBar", t, {330, 0});
    engine::EnsureRect(bar).SetAnchor(Anchor::Top, false);
    bar.GetTransform().SetLocalPosition({0, kTitleY, 0});
    ctx.skin.MakeTitle(bar.GetTransform(), kTitle, 330);

    // ---- the list: a viewport between the bars, its content, two pages
    SceneObject& view = engine::CreateUIObject("LevelPacks", t, {});
    engine::EnsureRect(view).Stretch(0, kListBottom, 0, kListTop);
    auto& list = view.AddComponent<Tundrix_Engine::LevelListWrapper>();
    auto& snap = view.AddComponent<engine::CenterOnChild>();
    SceneObject& content = engine::CreateUIObject("Content", view.GetTransform(), {0, 0});
    list.SetContent(content);
    list.SetAxis(engine::ScrollAxis::Horizontal);
    list.SetItemSpacing(kPageWidth);
    list.SetItemCount(Tundrix_Engine::GameData::LEVEL_PACKS);
    list.SetWrapAround(true);
    for (int p = 0; p < 2; ++p) BuildPage(ctx, content.GetTransform(), p).SetActive(false);
    menu.Wrapper = list;
    menu.centerOnChild = snap;

    // ---- the bottom bar: previous pack, the counter, next pack
    engine::Button& prev = BarButton(ctx, t, "PrevPackButton", sprite::kIconPlay, ButtonColor::Blue,
                                     Anchor::Bottom, {-150, kBottomBarY});
    // The play triangle, turned round, points back.
    if (prev.GetTransform().ChildCount() > 0) {
        prev.GetTransform().GetChild(0)->SetLocalRotation(engine::Quat::FromZ(180));
    }
    prev.OnClick.Add([self] {
        if (LevelListMenu* m = self.Get()) m->ShowNeighbourPack(-1);
    });
    engine::Button& next = BarButton(ctx, t, "NextPackButton", sprite::kIconPlay, ButtonColor::Blue,
                                     Anchor::Bottom, {150, kBottomBarY});
    next.OnClick.Add([self] {
        if (LevelListMenu* m = self.Get()) m->ShowNeighbourPack(1);
    });
    engine::Label& counter = ctx.skin.MakeText(t, "PackCounter", "1 / 40", {170, 54},
                                               {0, kBottomBarY}, TextStyle::Light, 36);
    counter.Rect().SetAnchor(Anchor::Bottom, false);
    counter.GetTransform().SetLocalPosition({0, kBottomBarY, 0});
    menu.PackCounter = counter;

    menu.ClickClip = ctx.art.Clip(art::clip::kClick);
    if (auto* bg = ctx.scene.FindObjectOfType<Tundrix_Engine::Background>(true)) {
        menu.GameplayBackground = *bg;
    }
}

}  // namespace scene
