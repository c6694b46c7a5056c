// The level-end screens in all six languages, at the game's size, at twice it and on a 3:4
// tablet: every text fits its box at no less than the smallest size the skin allows, no two
// texts meet, no text shows a placeholder, captions stay inside their buttons, the badge
// covers no text, and the whole dialog stays on the screen and clear of the banner. With
// TUNDRIX_UI_SHOT_DIR set, each screen is saved there as a picture for a look by eye.
#include "engine/base/tween.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"
#include "tests/ui/level_end/level_end_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace level_end_test {
namespace {

struct Language {
    int code;
    const char* name;
};
constexpr Language kLanguages[] = {{kLanguageEnglish, "en"}, {kLanguageFrench, "fr"},
                                   {kLanguageGerman, "de"},  {kLanguageItalian, "it"},
                                   {kLanguageRussian, "ru"}, {kLanguageSpanish, "es"}};

// Whether `label` and every part above it up to `screen` stand at their full size: a part
// still growing in (or shrunk away) is not looked at. The group that fits a dialog to a short
// screen scales everything in it alike and does not count.
bool FullyUp(const engine::Label& label, const Menu& screen) {
    for (const engine::Transform* t = &label.GetTransform(); t && &t->Object() != &screen.Object();
         t = t->Parent()) {
        if (t->Object().Name() == "Fit") continue;
        if (t->LocalScale().x < 0.99f) return false;
    }
    return true;
}

bool Meet(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The pictures are made only when they are to be saved: the texts' boxes do not depend on
// them, and making them costs most of the test's time.
bool SavingPictures() {
    const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
    return dir && *dir;
}

class Layout : public LevelEndWorld {
  public:
    Layout() : LevelEndWorld(WorldOptions{3, SavingPictures(), 540, 960}) {}

    void Rebuild(int width, int height) { Build(WorldOptions{3, SavingPictures(), width, height}); }

    // Checks every text drawn under `screen` now; `badge` (when up) must cover none.
    void Check(const Menu& screen, const std::string& where,
               const engine::Ref<engine::SceneObject>& badge = {}) {
        std::vector<engine::Label*> labels;
        screen.Object().GetComponentsInChildren(labels);
        std::vector<std::pair<std::string, engine::ScreenRect>> boxes;
        for (engine::Label* l : labels) {
            if (!l->Object().ActiveInHierarchy() || l->Text().empty()) continue;
            if (!FullyUp(*l, screen)) continue;
            const std::string& text = l->Text();
            EXPECT_EQ(text.find('{'), std::string::npos) << where << ": '" << text << "'";
            const engine::UIPlacement place = l->Rect().Placement();
            const engine::Rect2 bounds = l->TextBounds();
            const float slack = 4.0f;  // outline and shadow may reach a little past
            EXPECT_TRUE(bounds.min.x >= place.rect.min.x - slack &&
                        bounds.max.x <= place.rect.max.x + slack &&
                        bounds.min.y >= place.rect.min.y - slack &&
                        bounds.max.y <= place.rect.max.y + slack)
                << where << ": '" << text << "' overflows its box";
            EXPECT_GE(l->ShownFontSize(), l->FontSize() * 0.55f - 0.01f)
                << where << ": '" << text << "'";
            const engine::ScreenRect box = l->Rect().ScreenBounds();
            boxes.emplace_back(text, box);
            const engine::Transform* parent = l->GetTransform().Parent();
            if (parent && parent->Object().GetComponent<engine::Button>()) {
                const engine::ScreenRect out = engine::EnsureRect(parent->Object()).ScreenBounds();
                EXPECT_TRUE(box.x >= out.x && box.x + box.width <= out.x + out.width)
                    << where << ": '" << text << "' leaves its button";
            }
        }
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                EXPECT_FALSE(Meet(boxes[i].second, boxes[j].second))
                    << where << ": '" << boxes[i].first << "' and '" << boxes[j].first
                    << "' overlap";
            }
            if (Up(badge)) {
                const engine::ScreenRect b = engine::EnsureRect(*badge).ScreenBounds();
                EXPECT_FALSE(Meet(boxes[i].second, b))
                    << where << ": the badge covers '" << boxes[i].first << "'";
            }
        }
        EXPECT_GE(boxes.size(), 3u) << where << ": the screen shows its texts";
    }

    // Every picture of `screen`'s dialog, its ribbon included, lies on the screen and, where
    // the dialog comes with a banner, below it.
    void CheckOnScreen(const Menu& screen, const std::string& where, bool banner) {
        ASSERT_TRUE(screen.Panel) << where;
        const auto w = static_cast<float>(engine_->GetRenderer().ScreenWidth());
        const auto h = static_cast<float>(engine_->GetRenderer().ScreenHeight());
        const float top = banner ? h - static_cast<float>(engine::platform::HouseAds::BannerHeight(
                                           static_cast<int>(w)))
                                 : h;
        std::vector<engine::UISprite*> sprites;
        screen.Panel->GetComponentsInChildren(sprites);
        for (engine::UISprite* sprite : sprites) {
            if (!sprite->Object().ActiveInHierarchy()) continue;
            const engine::ScreenRect r = engine::EnsureRect(sprite->Object()).ScreenBounds();
            EXPECT_TRUE(r.x >= -1.0f && r.x + r.width <= w + 1.0f && r.y >= -1.0f &&
                        r.y + r.height <= top + 1.0f)
                << where << ": '" << sprite->Object().Name() << "' reaches " << r.x << ".."
                << r.x + r.width << " x " << r.y << ".." << r.y + r.height << " on " << w << " x "
                << h << (banner ? " under the banner" : "");
        }
    }

    void Save(const std::string& name) {
        if (!SavingPictures()) return;
        const char* dir = std::getenv("TUNDRIX_UI_SHOT_DIR");
        engine_->Draw();
        EXPECT_TRUE(engine_->GetRenderer().SaveScreenshotPNG(std::string(dir) + "/" + name));
    }

    void Hide(Menu& m) {
        m.SetActive(false);
        Frame();
    }

    // Every screen in one state after another, checked and saved.
    void Tour(const std::string& size) {
        for (const Language& lang : kLanguages) {
            SCOPED_TRACE(lang.name);
            GameData::SetLanguage(lang.code);
            const std::string tag = std::string(lang.name) + "-" + size;

            // Level completed: mid-way, with the shots line and the bonus, then at the end
            // with the badge and the buttons.
            PlayLevel(1);
            EndPlay(250, 40);
            completed->Show();
            FramesUntil([this] {
                return completed->BallsText->Object().GetTransform().LocalScale().x >= 1.0f &&
                       !engine::Tween::IsTweening(completed->BallsText->Object());
            });
            Check(*completed, "completed, counting " + tag);
            CheckOnScreen(*completed, "completed " + tag, true);
            Save("level-completed-counting-" + tag + ".png");
            FinishSequence();
            Seconds(0.8);
            Check(*completed, "completed " + tag, completed->NewBest);
            Save("level-completed-" + tag + ".png");
            Hide(*completed);

            // Game over with a record.
            GameData::SetBestEndlessScore(1200);
            PlayMode(GameMode::Endless);
            Balls::SetScore(12480);
            failed->Show();
            Seconds(2);
            ASSERT_TRUE(Up(failed->NewBest));
            Check(*failed, "game over " + tag, failed->NewBest);
            CheckOnScreen(*failed, "game over " + tag, true);
            Save("game-over-record-" + tag + ".png");
            Hide(*failed);

            // A lost campaign level with the skip offer.
            ASSERT_TRUE(RewardReady());
            engine::Preferences::Current()->DeleteKey("max_level");
            PlayLevel(1);
            EndPlay(60, 0);
            failed->Show();
            Seconds(1);
            ASSERT_TRUE(Up(failed->WatchAdsBtn));
            Check(*failed, "level failed " + tag);
            Save("level-failed-skip-" + tag + ".png");
            Hide(*failed);

            // The offer of more shots, its countdown part way down.
            PlayLevel(1);
            EndPlay(60, 0);
            moreShots->Show();
            Seconds(3);
            Check(*moreShots, "more shots " + tag);
            CheckOnScreen(*moreShots, "more shots " + tag, false);
            Save("no-more-balls-" + tag + ".png");
            Hide(*moreShots);

            // The same offer with too few coins: the dimmed button with its price in red.
            const int coins = GameData::Coins();
            GameData::SetCoins(moreShots->BallsPrice - 1);
            PlayLevel(1);
            EndPlay(60, 0);
            moreShots->Show();
            Seconds(1);
            Check(*moreShots, "more shots, too few coins " + tag);
            Save("no-more-balls-short-" + tag + ".png");
            Hide(*moreShots);
            GameData::SetCoins(coins);
        }
    }
};

TEST_F(Layout, EveryTextFitsInEveryLanguageAtEverySize) {
    Tour("540x960");
    Rebuild(1080, 1920);
    Tour("1080x1920");
    // A 3:4 tablet: the canvas is only 720 units high, and the dialogs shrink to fit.
    Rebuild(768, 1024);
    Tour("768x1024");
}

TEST_F(Layout, RussianIsDrawnInTheCyrillicFace) {
    GameData::SetLanguage(kLanguageRussian);
    EndPlay(250, 0);
    completed->Show();
    FinishSequence();
    engine::Label* level = completed->LevelNumText->label.Get();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Text(), "Уровень 1");
    EXPECT_EQ(level->Font(), ui->FontRus);
    EXPECT_EQ(level->ShownFontPath(), ui->FontRus) << "the face has the letters";
    GameData::SetLanguage(kLanguageEnglish);
    EXPECT_EQ(level->Font(), ui->Font);
}

}  // namespace
}  // namespace level_end_test
