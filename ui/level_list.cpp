/*
 * Runs the level selection screen, from laying out the packs to handing a chosen level to play.
 * Showing the menu first wires its callbacks and sets how many packs the list has. After that the
 * list pushes an item index to a page, and the page turns it into level numbers for its buttons. A
 * press travels the other way, from button to page to menu, where a single flag stops a second
 * choice until the next show. Progress, stars and the last pack come from GameData, while the
 * chosen profile leaves through Balls before the screens change.
 */
#include "ui/level_list.h"

#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/log.h"
#include "engine/base/tween.h"
#include "engine/prefs/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "field/balls.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "services/ad_manager.h"
#include "services/sound_manager.h"
#include "ui/ui_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace Tundrix_Engine {

namespace {

// A chosen level: a short buzz, and the button dips to 90 % and back, 0.1 s each way.
constexpr std::int64_t kPressVibration = 40;
constexpr float kPressScale = 0.9f;
// Also the wait in LevelLoadRoutine before the play screen is requested, so a longer dip delays
// the switch by the same amount.
constexpr float kPressSeconds = 0.1f;

// Without a GameManager the answer is false, and locking then follows the stored progress alone.
bool UnlockAllLevels() {
    GameManager* gm = GameManager::i();
    return gm && gm->UnlockLevels;
}

// The direct child of `parent` called `name`, or nullptr.
engine::SceneObject* ChildNamed(const engine::SceneObject& parent, std::string_view name) {
    const engine::Transform& t = parent.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i) {
        engine::SceneObject& child = t.GetChild(i)->Object();
        if (child.Name() == name) return &child;
    }
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- LevelButtonStars

void LevelButtonStars::Init(int levelNum) {
    char name[16];
    std::snprintf(name, sizeof name, "stars%d", GameData::GetLevelStars(levelNum));
    // The name is stored only after a sprite was found. An equal name therefore means the picture
    // is already right, while a failed lookup is tried again on the next Init.
    if (spriteName_ == name) return;
    engine::UISprite* sprite = GetComponent<engine::UISprite>();
    const UIManager* ui = UIManager::Existing();
    if (!sprite || !ui) return;
    if (engine::SpritePtr s = ui->FindSprite(name)) {
        sprite->SetSprite(std::move(s));
        spriteName_ = name;
    }
}

// ---------------------------------------------------------------- LevelButton

bool LevelButton::Playable() const {
    return unlocked && hasBalls_;
}

void LevelButton::Init(int levelNum) {
    levelNum_ = levelNum;
    Object().SetName("Level" + std::to_string(levelNum));

    // A recycled page shows a new number on an old button: a level past the end of the list
    // must not keep the profile the button showed before.
    level.reset();
    Levels* levels = Levels::i();
    if (levels) levels->Ready();
    // Level numbers start at 1 and the vector at 0: with 30 profiles, level 30 takes entry 29, and
    // level 31 fails the test and keeps the empty pointer from the reset.
    if (levels && levelNum >= 1 && levelNum <= static_cast<int>(levels->levels.size())) {
        level = levels->levels[static_cast<std::size_t>(levelNum - 1)];
    }
    // A damaged level file leaves an empty profile in its slot; there is nothing to play.
    hasBalls_ = level && level->Playable() && level->HasBalls();

    // Both halves of Playable() must be settled before the face is picked below. With MaxLevel at
    // 12, level 12 is open and level 13 locked unless everything is unlocked.
    unlocked = GameData::MaxLevel() >= levelNum || UnlockAllLevels();
    engine::SceneObject* lock = ChildNamed(Object(), "Lock");
    engine::SceneObject* num = ChildNamed(Object(), "Num");
    if (lock) lock->SetActive(!unlocked);
    if (num) num->SetActive(unlocked);
    if (engine::UISprite* face = GetComponent<engine::UISprite>()) {
        const engine::SpritePtr& look = Playable() ? OpenFace : ClosedFace;
        if (look && face->GetSprite() != look) face->SetSprite(look);
    }
    // A locked button's number group is hidden, so its label, stars and note may keep old
    // contents; an Init that finds the level unlocked rewrites them.
    if (!unlocked || !num) return;

    if (engine::Label* label = num->GetComponent<engine::Label>()) {
        label->SetText(std::to_string(levelNum));
    }
    // The found component is kept in the Ref, so later renumberings skip the search by name.
    if (!Stars) {
        if (engine::SceneObject* s = ChildNamed(*num, "Stars")) {
            if (LevelButtonStars* stars = s->GetComponent<LevelButtonStars>()) Stars = *stars;
        }
    }
    // A level still to come shows its number and a note in place of the stars.
    if (LevelButtonStars* stars = Stars.Get()) {
        stars->Object().SetActive(hasBalls_);
        if (hasBalls_) stars->Init(levelNum);
    }
    if (engine::SceneObject* soon = ChildNamed(*num, "Soon")) soon->SetActive(!hasBalls_);
}

void LevelButton::OnCreate() {
    if (engine::Button* b = GetComponent<engine::Button>()) {
        // The second argument tags the handler with this button as owner, which lets OnDestroy
        // remove it with RemoveOwner and leave other listeners in place.
        b->OnClick.Add([this] { Pressed(); }, this);
        listening_ = true;
    }
}

void LevelButton::OnDestroy() {
    if (!listening_) return;
    if (engine::Button* b = GetComponent<engine::Button>()) b->OnClick.RemoveOwner(this);
    listening_ = false;
}

void LevelButton::Pressed() {
    if (LevelPackPanel* panel = Object().GetComponentInParent<LevelPackPanel>()) {
        panel->OnClick(*this);
    }
}

// ---------------------------------------------------------------- LevelPackPanel

void LevelPackPanel::CollectButtons() {
    // The search runs once per page. Buttons added to the page afterwards are not picked up, and
    // the pack size used for numbering stays as it was.
    if (collected_) return;
    collected_ = true;
    buttons.clear();
    std::vector<LevelButton*> found;
    Object().GetComponentsInChildren(found, true);
    for (LevelButton* b : found) buttons.emplace_back(*b);
}

void LevelPackPanel::UpdateNum() {
    CollectButtons();
    const int n = static_cast<int>(buttons.size());
    for (int i = 0; i < n; ++i) {
        if (LevelButton* b = buttons[static_cast<std::size_t>(i)].Get()) {
            // For example, the fifth button (i = 4) of a 15-button page on pack 2 shows 4 + 2 × 15
            // + 1 = 35. A button that no longer exists still counts in n, so the others keep their
            // numbers.
            b->Init(i + panelNum * n + 1);
        }
    }
}

void LevelPackPanel::OnEnable() {
    UpdateNum();
}

void LevelPackPanel::OnClick(LevelButton& button) {
    if (!button.Playable()) return;
    LevelListMenu* menu = Object().GetComponentInParent<LevelListMenu>();
    if (menu) {
        // This test must come before SetLevelChosen, which makes TakesPresses return false.
        // Without a menu above the page the press is accepted with no such test and no click
        // sound.
        if (!menu->TakesPresses()) return;
        menu->SetLevelChosen();
        menu->PlayClick();
    }
    GameManager::Vibrate(kPressVibration);
    // The cast gives both branches the common type Component&. The page itself runs the routine
    // only when there is no menu.
    engine::Component& owner = menu ? static_cast<engine::Component&>(*menu) : *this;
    owner.StartRoutine(LevelLoadRoutine(engine::Ref<LevelButton>(button)));
    GameData::SetCurrentLevelPack(button.LevelNum());
}

engine::Routine LevelPackPanel::LevelLoadRoutine(engine::Ref<LevelButton> b) {
    if (!b) co_return;
    Balls::Mode = GameMode::Levels;
    // The profile is taken before the wait, because the page may be renumbered meanwhile and the
    // button would then hold another level's profile.
    if (Balls* balls = Balls::i()) balls->CurrLevelProfile = b->Level();
    engine::Tween::ScaleTo(b->Object(), {kPressScale, kPressScale, 1}, kPressSeconds);
    co_await engine::WaitSeconds(kPressSeconds);
    // The button may have been destroyed during the wait, so the Ref is tested again. The screen
    // change below does not wait for this second tween.
    if (b) engine::Tween::ScaleTo(b->Object(), {1, 1, 1}, kPressSeconds);
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(ui->LevelList.Get(), ui->Gameplay.Get());
}

// ---------------------------------------------------------------- LevelListMenu

int LevelListMenu::CurrPanelNum() const {
    // This stored number is separate from the member currPanelNum, which CenterFinished updates
    // without touching the preference. With no preferences the read gives 0 and a write is
    // dropped.
    engine::Preferences* prefs = engine::Preferences::Current();
    return prefs ? prefs->GetInt("LevelPanelNum", 0) : 0;
}

void LevelListMenu::SetCurrPanelNum(int value) {
    if (engine::Preferences* prefs = engine::Preferences::Current()) {
        prefs->SetInt("LevelPanelNum", value);
    }
}

void LevelListMenu::Setup() {
    if (setUp_) return;
    // Returning before setUp_ is set means a later Show tries again once a Wrapper is assigned.
    if (!Wrapper) {
        engine::Debug::LogWarning("LevelListMenu: no list to show the packs on");
        return;
    }
    setUp_ = true;
    if (engine::CenterOnChild* c = centerOnChild.Get()) {
        c->Centered.Add([this](engine::SceneObject& page, int item) { CenterFinished(page, item); },
                        this);
    }
    levelPacks.clear();
    std::vector<LevelPackPanel*> found;
    Object().GetComponentsInChildren(found, true);
    for (LevelPackPanel* p : found) levelPacks.emplace_back(*p);
    Wrapper->SetItemCallback(
        [this](engine::SceneObject& page, int item) { SetItemData(page, item); });
}

// Both callbacks capture this menu, so they are withdrawn here; a list or snap that outlived it
// would otherwise call into a destroyed object.
void LevelListMenu::OnDestroy() {
    if (engine::CenterOnChild* c = centerOnChild.Get()) c->Centered.RemoveOwner(this);
    if (LevelListWrapper* w = Wrapper.Get()) w->SetItemCallback({});
}

int LevelListMenu::OfferedPacks() {
    Levels* levels = Levels::i();
    if (levels) levels->Ready();
    const int count = levels ? static_cast<int>(levels->levels.size()) : 0;
    // Rounds up so that a partly filled pack counts: at 15 levels a pack, 30 levels give 44 / 15 =
    // 2 and 31 give 45 / 15 = 3. Zero levels give 0, which the clamp raises to 1.
    const int packs = (count + GameData::PACK_LEVELS - 1) / GameData::PACK_LEVELS;
    return std::clamp(packs, 1, GameData::LEVEL_PACKS);
}

bool LevelListMenu::Show() {
    // Wired before the list first lays out its pages, which it does once it is up.
    Setup();
    // The campaign's files are read before the first frame; the list offers what they hold.
    if (LevelListWrapper* list = Wrapper.Get()) {
        const int packs = OfferedPacks();
        if (list->ItemCount() != packs) {
            list->SetItemCount(packs);
            // The total is part of the counter's text, so forgetting the shown pack makes
            // LateUpdate write it again even if the same pack is centred.
            counterShown_ = -1;
        }
    }
    const bool shown = Menu::Show();
    if (shown) {
        // Releases the latch set by the previous choice; if the base show refuses, the latch stays
        // as it was.
        levelChosen_ = false;
        AdManager::ShowBanner();
        StartRoutine(ScrollToPackRoutine());
    }
    return shown;
}

bool LevelListMenu::TakesPresses() const {
    if (levelChosen_ || !Object().ActiveInHierarchy()) return false;
    const UIManager* ui = UIManager::Existing();
    // With no UIManager there is no switch to wait for, so presses count.
    return !(ui && ui->Switching());
}

void LevelListMenu::PlayClick() const {
    SoundManager* sound = SoundManager::instance();
    if (sound && ClickClip) sound->PlaySingle(ClickClip);
}

void LevelListMenu::OnBackPressed() {
    Close();
}

void LevelListMenu::Close() {
    // A second press while the first one's cross-fade runs would fade to black once more.
    if (!TakesPresses()) return;
    PlayClick();
    if (UIManager* ui = UIManager::i()) ui->ShowPanel(this, ui->Main.Get());
}

void LevelListMenu::SetItemData(engine::SceneObject& page, int itemIndex) {
    LevelPackPanel* panel = page.GetComponent<LevelPackPanel>();
    if (!panel || itemIndex < 0) return;
    panel->SetPanelNum(itemIndex);
    // SetPanelNum only stores the number, and a page that is already enabled gets no new OnEnable,
    // so the buttons are renumbered here.
    panel->UpdateNum();
}

void LevelListMenu::CenterFinished(engine::SceneObject& centeredObject, int itemIndex) {
    (void)itemIndex;
    if (const LevelPackPanel* panel = centeredObject.GetComponent<LevelPackPanel>()) {
        // The pack is read from the page itself, which SetItemData keeps in step with the list. An
        // object without a panel leaves currPanelNum alone, and the last colour is applied again.
        currPanelNum = panel->PanelNum();
    }
    RefreshUI(currPanelNum);
}

void LevelListMenu::RefreshUI(int panelNum) {
    Background* bg = GameplayBackground.Get();
    if (!bg || bg->BackColors.empty() || panelNum < 0) return;
    // With 8 colours, pack 10 takes colour 2. The checks above keep the divisor from being zero
    // and the index from being negative.
    bg->SetColorIndex(panelNum % static_cast<int>(bg->BackColors.size()));
}

void LevelListMenu::ShowNeighbourPack(int step) {
    LevelListWrapper* list = Wrapper.Get();
    engine::CenterOnChild* snap = centerOnChild.Get();
    if (!list || !snap || !TakesPresses()) return;
    const int n = list->ItemCount();
    if (n <= 0) return;
    // While a snap runs, the pack it goes to counts as the one in view, so quick presses
    // each move one pack further.
    PlayClick();
    const int from = snap->Snapping() ? list->ItemAt(snap->TargetSlot()) : list->CenteredItem();
    // In C++ the remainder of a negative number is negative, hence the added n: from pack 0 of 4
    // with step −1, −1 % 4 is −1, plus 4 is 3, the last pack.
    snap->CenterOn(((from + step) % n + n) % n, true);
}

void LevelListMenu::FitPages() {
    LevelListWrapper* list = Wrapper.Get();
    if (!list) return;
    const float height = list->Rect().Size().y;
    // Called on each LateUpdate, so an unchanged height ends the work here. The starting value of
    // −1 lets the first real height through.
    if (height == fittedHeight_) return;
    fittedHeight_ = height;
    for (const auto& ref : levelPacks) {
        LevelPackPanel* page = ref.Get();
        const engine::UIRect* rect = page ? page->GetComponent<engine::UIRect>() : nullptr;
        // Written as a negated comparison so that zero, negative and NaN heights are all skipped
        // before the division.
        if (!rect || !(rect->SizeDelta().y > 0)) continue;
        // A 600-high list with 800-high pages gives 0.75; a 300-high one would give 0.375 and is
        // held at 0.5. Both axes take the same factor, which keeps the page's proportions.
        const float k = std::clamp(height / rect->SizeDelta().y, 0.5f, 1.0f);
        page->GetTransform().SetLocalScale({k, k, 1});
    }
}

void LevelListMenu::LateUpdate() {
    Menu::LateUpdate();
    FitPages();
    if (engine::UISprite* back = Backdrop.Get()) {
        if (const Background* bg = GameplayBackground.Get()) {
            engine::Color c = bg->Color();
            // Opaque whatever the source colour's alpha is, so the field behind does not show
            // through.
            c.a = 1.0f;
            back->SetColor(c);
        }
    }
    engine::Label* counter = PackCounter.Get();
    const LevelListWrapper* list = Wrapper.Get();
    if (!counter || !list) return;
    const int pack = list->CenteredItem();
    if (pack == counterShown_) return;
    counterShown_ = pack;
    // Packs count from 0 but read from 1: pack 0 of 3 becomes "1 / 3". A negative pack, with
    // nothing centred, blanks the label.
    counter->SetText(pack < 0
                         ? std::string()
                         : std::to_string(pack + 1) + " / " + std::to_string(list->ItemCount()));
}

engine::Routine LevelListMenu::ScrollToPackRoutine() {
    co_await engine::WaitSeconds(kScrollDelay);
    // The pack, list and snap are fetched after the delay, so the jump uses their state at that
    // moment and not at the start of the show.
    const int p = GameData::CurrLevelPack();
    LevelListWrapper* list = Wrapper.Get();
    engine::CenterOnChild* snap = centerOnChild.Get();
    // A pack outside the list leaves it where it is.
    if (!list || !snap || p < 0 || p >= list->ItemCount()) co_return;
    snap->CenterOn(p, false);
    // Sets the colour directly, so it does not depend on the snap reporting this jump through
    // Centered.
    RefreshUI(p);
}

}  // namespace Tundrix_Engine
