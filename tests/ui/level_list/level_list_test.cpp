// The level list as the scene builds it, on a small game: 20 level profiles (the fifth one
// empty, as a damaged file leaves it), the field manager, the game manager, the backdrop and
// a fake advertising SDK. The list is opened and driven as a player would: through its
// buttons, a drag, the back key.
#include "ui/level_list.h"

#include "art/catalog.h"
#include "art/names.h"
#include "data/game_data.h"
#include "effects/camera_controller.h"
#include "engine/base/class_state.h"
#include "engine/prefs/preferences.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_list.h"
#include "engine/ui/ui_sprite.h"
#include "field/balls.h"
#include "levels/game_manager.h"
#include "levels/level.h"
#include "scene/ui_screens.h"
#include "scene/ui_skin.h"
#include "services/ad_manager.h"
#include "tests/support/platform_fakes.h"
#include "tests/ui/framework/framework_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace framework_test {
namespace {

// A full campaign of 40 packs, or a short one of 20 levels that ends inside its second pack.
constexpr int kFullCampaign = 600;
constexpr int kProfiles = 20;
constexpr int kEmptyProfile = 5;

class LevelListTest : public FrameworkTest {
  public:
    explicit LevelListTest(int profiles = kFullCampaign) : profiles_(profiles) { Build(540, 960); }
    ~LevelListTest() override {
        Stop();
        Balls::Mode = GameMode::Endless;
        engine::ClassState::ResetAll();
    }

    void Build(int width, int height) {
        Start(width, height);
        Balls::Mode = GameMode::Endless;
        engine::ClassState::ResetAll();
        art::CatalogOptions options;
        options.sounds = false;
        options.music = false;
        options.threads = -1;
        catalog = std::make_unique<art::Catalog>(options);
        skin = std::make_unique<scene::UiSkin>(*catalog);
        skin->Apply(*ui, *root);

        engine::SceneObject& managers = scene->CreateObject("Managers");
        managers.AddComponent<GameData>();
        levels = &managers.AddComponent<Levels>();
        for (int num = 1; num <= profiles_; ++num) {
            auto level = std::make_shared<Level>();
            level->Num = num;
            if (num != kEmptyProfile) level->SetBall(3, 0, BallType::Simple);
            levels->levels.push_back(level);
        }
        gameManager = &managers.AddComponent<GameManager>();
        balls = &scene->CreateObject("Balls").AddComponent<Balls>();

        engine::SceneObject& backdrop = scene->CreateObject("Background");
        background = &backdrop.AddComponent<Background>();
        background->Renderer = backdrop.AddComponent<engine::SpriteRenderer>();
        for (const engine::Color& c : art::Catalog::BackdropColors()) {
            background->BackColors.push_back(c);
        }

        ads = &scene->CreateObject("Ads").AddComponent<AdManager>();
        ads->ShowBannerAd = true;

        engine::SceneObject& o = scene->CreateObject("LevelListMenu", &root->GetTransform());
        scene::UiSkin::FillScreen(o);
        menu = &o.AddComponent<LevelListMenu>();
        o.SetActive(false);
        ui->LevelList = *menu;
        const scene::ScreenContext ctx{*scene, *root, *skin, *catalog, *ui};
        scene::BuildLevelListScreen(ctx, *menu);
        Frames(2);
        sdk.FireInitialized(true);
    }

    // Shows the list and lets it come up and jump to its pack.
    void Open() {
        ASSERT_TRUE(menu->Show());
        Seconds(0.7);
    }
    void Jump(int pack) {
        menu->centerOnChild->CenterOn(pack, false);
        Frames(2);
    }

    // The page in the middle of the list.
    LevelPackPanel& Centred() const {
        engine::ScrollList& list = *menu->Wrapper;
        engine::SceneObject* page = list.PageAt(list.NearestSlot());
        EXPECT_NE(page, nullptr);
        return *page->GetComponent<LevelPackPanel>();
    }
    // The level numbers the centred page shows, in button order.
    std::vector<int> Numbers() const {
        std::vector<int> out;
        for (const auto& b : Centred().buttons) out.push_back(b->LevelNum());
        return out;
    }
    static std::vector<int> Range(int first, int last) {
        std::vector<int> out;
        for (int n = first; n <= last; ++n) out.push_back(n);
        return out;
    }
    // The button of `levelNum` on the centred page, or nullptr.
    LevelButton* ButtonOf(int levelNum) const {
        for (const auto& b : Centred().buttons) {
            if (b && b->LevelNum() == levelNum) return b.Get();
        }
        return nullptr;
    }
    static bool ChildActive(const LevelButton& b, const char* path) {
        const engine::Transform* t = &b.GetTransform();
        std::string rest = path;
        while (!rest.empty()) {
            const std::string part = rest.substr(0, rest.find('/'));
            rest = rest.find('/') == std::string::npos ? "" : rest.substr(rest.find('/') + 1);
            const engine::Transform* next = nullptr;
            for (int i = 0; i < t->ChildCount(); ++i) {
                if (t->GetChild(i)->Object().Name() == part) next = t->GetChild(i);
            }
            if (!next) return false;
            t = next;
        }
        return t->Object().ActiveInHierarchy();
    }
    std::string LabelOf(const LevelButton& b) const {
        for (int i = 0; i < b.GetTransform().ChildCount(); ++i) {
            const engine::SceneObject& c = b.GetTransform().GetChild(i)->Object();
            if (c.Name() == "Num") return c.GetComponent<engine::Label>()->Text();
        }
        return {};
    }
    void Press(const std::string& name) {
        EXPECT_EQ(engine::Canvas::Click(name), engine::Canvas::ClickResult::Clicked) << name;
    }
    // A finger drag across the list of a 540 × 960 screen, from x0 to x1 at mid-height, over
    // `frames` frames.
    void Drag(float x0, float x1, int frames) {
        const float y = 480.0f;
        Inject(engine::InputEventKind::PointerDown, {x0, y});
        Frame();
        for (int k = 1; k <= frames; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(frames);
            Inject(engine::InputEventKind::PointerMove, {x0 + (x1 - x0) * t, y});
            Frame();
        }
        Inject(engine::InputEventKind::PointerUp, {x1, y});
        Frame();
    }

    testing_support::FakeAdsSdk sdk;
    std::unique_ptr<art::Catalog> catalog;
    std::unique_ptr<scene::UiSkin> skin;
    Levels* levels = nullptr;
    GameManager* gameManager = nullptr;
    Balls* balls = nullptr;
    Background* background = nullptr;
    AdManager* ads = nullptr;
    LevelListMenu* menu = nullptr;

  private:
    int profiles_;
};

class ShortCampaignTest : public LevelListTest {
  public:
    ShortCampaignTest() : LevelListTest(kProfiles) {}
};

TEST_F(LevelListTest, EachPackShowsItsFifteenLevelsWhereverThePagesStand) {
    Open();
    EXPECT_EQ(menu->Wrapper->ItemCount(), GameData::LEVEL_PACKS);
    EXPECT_EQ(Numbers(), Range(1, 15));
    EXPECT_EQ(menu->PackCounter->Text(), "1 / 40");

    // Back from the first pack wraps round to the last: the list steps one page to the left
    // (a page to the left of the first one, where its position says nothing about its pack)
    // rather than running across the other 38.
    menu->ShowNeighbourPack(-1);
    Seconds(1.0);
    EXPECT_LT(menu->Wrapper->ScrollPosition(), 0.0f);
    EXPECT_EQ(Centred().Object().GetTransform().LocalPosition().x, -540.0f);
    EXPECT_EQ(Numbers(), Range(586, 600));
    EXPECT_EQ(menu->PackCounter->Text(), "40 / 40");
    EXPECT_EQ(menu->CurrentPack(), 39);
    menu->ShowNeighbourPack(1);
    Seconds(1.0);
    EXPECT_EQ(Numbers(), Range(1, 15));
    EXPECT_EQ(menu->CurrentPack(), 0);

    for (int pack : {1, 2, 7, 20, 38, 39, 0}) {
        Jump(pack);
        EXPECT_EQ(Numbers(), Range(15 * pack + 1, 15 * pack + 15)) << "pack " << pack;
        EXPECT_EQ(Centred().PanelNum(), pack);
        EXPECT_EQ(menu->PackCounter->Text(), std::to_string(pack + 1) + " / 40");
    }

    // The arrows move one pack each, even pressed again before the first move has ended.
    Press("NextPackButton");
    Frames(2);
    Press("NextPackButton");
    Seconds(1.0);
    EXPECT_EQ(Numbers(), Range(31, 45));
    Press("PrevPackButton");
    Seconds(1.0);
    EXPECT_EQ(Numbers(), Range(16, 30));
}

TEST_F(LevelListTest, LocksFollowTheHighestLevelUnlessEveryLevelIsUnlocked) {
    struct Case {
        int maxLevel;
        bool unlockAll;
        int pack;
        std::vector<int> open;  // the levels of the pack that are unlocked
    };
    const Case cases[] = {
        {1, false, 0, {1}},              // a fresh install
        {14, false, 0, Range(1, 14)},    // the last of a pack still locked
        {16, false, 1, {16}},            // into the next pack
        {16, false, 2, {}},              // nothing beyond it
        {1, true, 0, Range(1, 15)},      // unlocked by the game manager
        {1, true, 39, Range(586, 600)},  //   whatever the pack
    };
    for (const Case& c : cases) {
        Build(540, 960);
        GameData::SetMaxLevel(c.maxLevel);
        gameManager->UnlockLevels = c.unlockAll;
        Open();
        Jump(c.pack);
        const std::string where = "max " + std::to_string(c.maxLevel) +
                                  (c.unlockAll ? " all" : "") + " pack " + std::to_string(c.pack);
        for (int n = 15 * c.pack + 1; n <= 15 * c.pack + 15; ++n) {
            const LevelButton* b = ButtonOf(n);
            ASSERT_NE(b, nullptr) << where << " level " << n;
            const bool open = std::find(c.open.begin(), c.open.end(), n) != c.open.end();
            EXPECT_EQ(b->Unlocked(), open) << where << " level " << n;
            EXPECT_EQ(ChildActive(*b, "Lock"), !open) << where << " level " << n;
            EXPECT_EQ(ChildActive(*b, "Num"), open) << where << " level " << n;
            if (open) {
                EXPECT_EQ(LabelOf(*b), std::to_string(n)) << where;
            }
        }
    }
}

TEST_F(LevelListTest, StarsShowEachLevelsBestAndRefreshWhenTheListComesBack) {
    GameData::SetMaxLevel(4);
    GameData::SetLevelStars(1, 3);
    GameData::SetLevelStars(2, 1);
    Open();
    const std::pair<int, const char*> shown[] = {{1, "stars3"}, {2, "stars1"}, {3, "stars0"}};
    for (const auto& [n, sprite] : shown) {
        const LevelButton* b = ButtonOf(n);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->Stars);
        EXPECT_EQ(b->Stars->SpriteName(), sprite) << "level " << n;
        EXPECT_EQ(b->Stars->GetComponent<engine::UISprite>()->GetSprite(), skin->Sprite(sprite));
        EXPECT_TRUE(b->Stars->Object().ActiveInHierarchy());
    }

    // Level 3 completed with two stars while the list was away: back on the list, it shows
    // them and the level after it is open.
    menu->Hide();
    Seconds(0.7);
    GameData::SetLevelStars(3, 2);
    GameData::SetMaxLevel(5);
    Open();
    EXPECT_EQ(ButtonOf(3)->Stars->SpriteName(), "stars2");
    EXPECT_TRUE(ButtonOf(5)->Unlocked());

    // A damaged star count in the store shows as the count the store mends it to, never as
    // a sprite that does not exist.
    engine::Preferences::Current()->SetInt("level_stars_2", 9);
    menu->Hide();
    Seconds(0.7);
    Open();
    const LevelButtonStars& mended = *ButtonOf(2)->Stars;
    EXPECT_EQ(mended.SpriteName(), "stars" + std::to_string(GameData::GetLevelStars(2)));
    EXPECT_TRUE(catalog->HasSprite(mended.SpriteName())) << mended.SpriteName();
}

TEST_F(LevelListTest, ChoosingALevelPlaysItsProfileAndRemembersItsPack) {
    struct Case {
        int level;
        int pack;  // shown first
        int storedPack;
    };
    // The stored pack is that of the level after the one opened, so the last level of a
    // pack brings the player back to the next one.
    const Case cases[] = {{16, 1, 1}, {14, 0, 0}, {15, 0, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        Build(540, 960);
        gameManager->UnlockLevels = true;
        Open();
        Jump(c.pack);
        const std::string name = "Level" + std::to_string(c.level);
        engine::SceneObject& button = ButtonOf(c.level)->Object();
        Press(name);
        EXPECT_EQ(Balls::Mode, GameMode::Levels) << name;
        ASSERT_TRUE(balls->CurrLevelProfile) << name;
        EXPECT_EQ(balls->CurrLevelProfile, levels->levels[static_cast<std::size_t>(c.level - 1)]);
        EXPECT_EQ(balls->CurrLevelProfile->Num, c.level);
        EXPECT_EQ(GameData::CurrLevelPack(), c.storedPack) << name;

        // Another level pressed before the screens change changes nothing.
        Frame();
        Press("Level" + std::to_string(c.level % 15 == 1 ? c.level + 1 : c.level - 1));
        EXPECT_EQ(balls->CurrLevelProfile->Num, c.level) << name;

        // The button dips and comes back; then the list fades out to the play screen.
        float smallest = 1.0f;
        for (int k = 0; k < 18; ++k) {
            Frame();
            smallest = std::min(smallest, Scale(button));
        }
        EXPECT_NEAR(smallest, 0.9f, 0.01f) << name;
        EXPECT_FLOAT_EQ(Scale(button), 1.0f) << name;
        EXPECT_TRUE(ui->Switching()) << name;
        FramesUntil([&] { return !ui->Switching(); });
        EXPECT_FALSE(menu->Active()) << name;
        EXPECT_EQ(balls->CurrLevelProfile->Num, c.level) << name;
    }

    // Shown again, the list opens at the pack remembered and takes its colour.
    GameData::SetCurrLevelPack(9);
    ASSERT_TRUE(menu->Show());
    Seconds(static_cast<double>(LevelListMenu::kScrollDelay) + 0.05);
    EXPECT_EQ(Numbers(), Range(136, 150));
    EXPECT_EQ(menu->CurrentPack(), 9);
    EXPECT_EQ(background->TargetColor(), background->BackColors[9 % 8])
        << "the palette repeats for packs past its colours";
}

TEST_F(ShortCampaignTest, LockedAndMissingLevelsCannotBeChosen) {
    GameData::SetMaxLevel(kProfiles + 2);
    Open();
    Jump(1);
    // 16..20 have profiles, 21 and 22 are open but not made yet, 23 on are locked.
    for (int n : {21, 22}) {
        const LevelButton* b = ButtonOf(n);
        EXPECT_TRUE(b->Unlocked());
        EXPECT_FALSE(b->Playable());
        EXPECT_FALSE(b->Level()) << "no profile, not the one the button showed before";
        EXPECT_TRUE(ChildActive(*b, "Num/Soon")) << n;
        EXPECT_FALSE(ChildActive(*b, "Num/Stars")) << n;
        EXPECT_EQ(b->GetComponent<engine::UISprite>()->GetSprite(), b->ClosedFace);
    }
    EXPECT_TRUE(ButtonOf(20)->Playable());
    EXPECT_EQ(ButtonOf(20)->GetComponent<engine::UISprite>()->GetSprite(), ButtonOf(20)->OpenFace);
    EXPECT_FALSE(ChildActive(*ButtonOf(20), "Num/Soon"));

    const int packBefore = GameData::CurrLevelPack();
    for (const char* name : {"Level21", "Level23", "Level30"}) {
        Press(name);
        Seconds(0.3);
        EXPECT_FALSE(balls->CurrLevelProfile) << name;
        EXPECT_NE(Balls::Mode, GameMode::Levels) << name;
        EXPECT_FALSE(ui->Switching()) << name;
        EXPECT_TRUE(menu->Active()) << name;
        EXPECT_EQ(GameData::CurrLevelPack(), packBefore) << name;
    }

    // The profile a damaged file left empty has nothing to play either.
    Jump(0);
    EXPECT_FALSE(ButtonOf(kEmptyProfile)->Playable());
    Press("Level" + std::to_string(kEmptyProfile));
    Seconds(0.3);
    EXPECT_FALSE(balls->CurrLevelProfile);

}

// Only packs that hold levels are offered: twenty levels make two pages, and the arrows go
// round those two, never to pages of levels that do not exist.
TEST_F(ShortCampaignTest, TheListOffersOnlyThePacksThatHoldLevels) {
    gameManager->UnlockLevels = true;
    Open();
    EXPECT_EQ(menu->Wrapper->ItemCount(), 2);
    EXPECT_EQ(menu->PackCounter->Text(), "1 / 2");
    Press("NextPackButton");
    Seconds(1.0);
    EXPECT_EQ(Numbers(), Range(16, 30));
    EXPECT_EQ(menu->PackCounter->Text(), "2 / 2");
    Press("NextPackButton");
    Seconds(1.0);
    EXPECT_EQ(Numbers(), Range(1, 15)) << "round to the first pack, not on to a third";
    EXPECT_EQ(menu->PackCounter->Text(), "1 / 2");

    // A campaign that grows while the game runs is offered whole the next time the list shows.
    menu->Hide();
    Seconds(0.7);
    for (int num = kProfiles + 1; num <= 47; ++num) {
        auto level = std::make_shared<Level>();
        level->Num = num;
        level->SetBall(3, 0, BallType::Simple);
        levels->levels.push_back(level);
    }
    Open();
    EXPECT_EQ(menu->Wrapper->ItemCount(), 4) << "47 levels: three full packs and two more";
}

TEST_F(LevelListTest, ADragSnapsToTheNextPackAndTheBackdropFollowsIt) {
    Open();
    EXPECT_EQ(background->TargetColor(), background->BackColors[0]);
    Drag(430, 130, 8);
    FramesUntil([&] { return !menu->centerOnChild->Snapping(); }, 200);
    EXPECT_EQ(Numbers(), Range(16, 30));
    EXPECT_EQ(menu->CurrentPack(), 1);
    EXPECT_EQ(background->TargetColor(), background->BackColors[1]);
    EXPECT_EQ(menu->PackCounter->Text(), "2 / 40");
    EXPECT_FALSE(balls->CurrLevelProfile) << "the press that began the drag chose no level";

    // The other way, past the first pack.
    Drag(130, 430, 8);
    FramesUntil([&] { return !menu->centerOnChild->Snapping(); }, 200);
    Drag(130, 430, 8);
    FramesUntil([&] { return !menu->centerOnChild->Snapping(); }, 200);
    EXPECT_EQ(Numbers(), Range(586, 600));
    EXPECT_EQ(background->TargetColor(), background->BackColors[39 % 8]);
}

TEST_F(LevelListTest, ShowingBringsTheBannerAndTheBackKeyLeavesOnce) {
    Open();
    EXPECT_EQ(sdk.CountOf("Banner #1 Show"), 1);
    EXPECT_FALSE(menu->Show()) << "already up";
    EXPECT_EQ(sdk.CountOf("Banner #1 Show"), 1) << "a refused show shows nothing";

    Back();
    EXPECT_TRUE(ui->Switching());
    Frames(5);
    Back();  // while the black comes in
    FramesUntil([&] { return !ui->Switching(); });
    EXPECT_FALSE(menu->Active());
    EXPECT_FALSE(ui->Switching()) << "the second press started no second cross-fade";

    // The close button does the same as the back key.
    Open();
    Press("LevelListBackButton");
    FramesUntil([&] { return !ui->Switching(); });
    EXPECT_FALSE(menu->Active());
}

TEST_F(LevelListTest, ThePanelNumberIsKeptUnderItsKey) {
    EXPECT_EQ(menu->CurrPanelNum(), 0);
    engine::Preferences::Current()->SetInt("LevelPanelNum", 12);
    EXPECT_EQ(menu->CurrPanelNum(), 12);
    menu->SetCurrPanelNum(3);
    EXPECT_EQ(engine::Preferences::Current()->GetInt("LevelPanelNum", -1), 3);
}

// Every label fits its box and none meet, and every level button is whole inside the list, in
// the six languages at the game's size, at twice it and on a tablet's 4:3, on a page that
// shows open, starred, locked and not-yet-made levels together.
// With TUNDRIX_UI_SHOT_DIR set, the English and Russian pictures are saved there.
TEST_F(ShortCampaignTest, EveryTextFitsInEveryLanguage) {
    const std::pair<int, const char*> languages[] = {{10, "en"}, {14, "fr"}, {15, "de"},
                                                     {21, "it"}, {30, "ru"}, {34, "es"}};
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{768, 1024}}) {
        for (const auto& [language, code] : languages) {
            Build(w, h);
            GameData::SetLanguage(language);
            GameData::SetMaxLevel(24);
            GameData::SetCurrLevelPack(1);
            GameData::SetLevelStars(16, 3);
            GameData::SetLevelStars(17, 2);
            GameData::SetLevelStars(18, 1);
            Open();
            const std::string where = std::string(code) + " " + std::to_string(w);
            std::vector<engine::Canvas::VisibleText> texts;
            engine::Canvas::CollectVisibleLabels(texts);
            ASSERT_FALSE(texts.empty());
            bool sawSoon = false;
            std::vector<engine::Label*> labels;
            menu->Object().GetComponentsInChildren(labels);
            for (engine::Label* l : labels) {
                if (l->Text().empty()) continue;
                if (l->Object().Name() == "Soon") sawSoon = true;
                const engine::Rect2 box = l->Rect().Placement().rect;
                const engine::Rect2 text = l->TextBounds();
                const float slack = 4.0f;
                EXPECT_TRUE(text.min.x >= box.min.x - slack && text.max.x <= box.max.x + slack &&
                            text.min.y >= box.min.y - slack && text.max.y <= box.max.y + slack)
                    << where << ": '" << l->Text() << "' overflows its box";
                EXPECT_EQ(l->Text().find('{'), std::string::npos) << where;
            }
            EXPECT_TRUE(sawSoon) << where;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    const engine::ScreenRect& a = texts[i].bounds;
                    const engine::ScreenRect& b = texts[j].bounds;
                    EXPECT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width &&
                                 a.y < b.y + b.height && b.y < a.y + a.height)
                        << where << ": '" << texts[i].text << "' and '" << texts[j].text
                        << "' overlap";
                }
            }
            // Every label of the screen lies on the screen.
            for (const auto& t : texts) {
                EXPECT_GE(t.bounds.x, 0) << where << " " << t.path;
                EXPECT_LE(t.bounds.x + t.bounds.width, w) << where << " " << t.path;
            }
            const engine::ScreenRect view = menu->Wrapper->Rect().ScreenBounds();
            std::vector<engine::Canvas::VisibleButton> buttons;
            engine::Canvas::CollectVisibleButtons(buttons);
            int levelButtons = 0;
            for (const auto& b : buttons) {
                if (b.path.find("/Content/") == std::string::npos) continue;
                ++levelButtons;
                EXPECT_TRUE(b.bounds.x >= view.x && b.bounds.y >= view.y &&
                            b.bounds.x + b.bounds.width <= view.x + view.width &&
                            b.bounds.y + b.bounds.height <= view.y + view.height)
                    << where << ": " << b.path << " is cut off by the list";
            }
            EXPECT_EQ(levelButtons, 15) << where;
            const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
            if (dir && *dir && (language == 10 || (language == 30 && w != 768))) {
                engine_->Draw();
                EXPECT_TRUE(engine_->GetRenderer().SaveScreenshotPNG(
                    std::string(dir) + "/level_list_" + code + "_" + std::to_string(w) + ".png"));
            }
        }
    }
}

}  // namespace
}  // namespace framework_test
