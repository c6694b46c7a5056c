// The play display's layout, in all six languages, at the game's size and at twice it: every
// text fits its box, no two texts meet and no text runs under a button it does not belong
// to; no field ball lies under the band or the star bar in any mode, and nothing covers the
// gun's row; the top line lies under the picture's top edge. Pictures of the display for a
// look by eye come from tools/sim/hud-pictures.sh.
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "field/ball.h"
#include "tests/ui/gameplay/gameplay_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gameplay_test {
namespace {

const std::pair<int, const char*> kLanguages[] = {
    {kLanguageEnglish, "en"}, {kLanguageFrench, "fr"},  {kLanguageGerman, "de"},
    {kLanguageItalian, "it"}, {kLanguageRussian, "ru"}, {kLanguageSpanish, "es"}};

bool Meet(const engine::ScreenRect& a, const engine::ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

class LayoutTest : public GameplayTest {
  public:
    // Checks every text of the play display that is on show now.
    void CheckTexts(const std::string& where) {
        std::vector<engine::Label*> labels;
        play->Object().GetComponentsInChildren(labels);
        std::vector<engine::Canvas::VisibleButton> buttons;
        engine::Canvas::CollectVisibleButtons(buttons);
        std::vector<std::pair<engine::Label*, engine::ScreenRect>> shown;
        for (engine::Label* l : labels) {
            if (!l->Object().ActiveInHierarchy() || l->Text().empty()) continue;
            // Popups rise over whatever is there for a moment, by design.
            if (l->Object().Name() == "ScorePopup") continue;
            if (l->GetTransform().LossyScale().x < 0.99f) continue;  // popping in or out
            if (l->Text().find("{0}") != std::string::npos) {
                ADD_FAILURE() << where << ": a placeholder shows in '" << l->Text() << "'";
            }
            const engine::UIPlacement place = l->Rect().Placement();
            const engine::Rect2 text = l->TextBounds();
            const float slack = 4.0f;  // outline and shadow may reach a little past
            EXPECT_TRUE(
                text.min.x >= place.rect.min.x - slack && text.max.x <= place.rect.max.x + slack &&
                text.min.y >= place.rect.min.y - slack && text.max.y <= place.rect.max.y + slack)
                << where << ": '" << l->Text() << "' overflows its box";
            shown.push_back({l, l->Rect().ScreenBounds()});
        }
        for (std::size_t i = 0; i < shown.size(); ++i) {
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Meet(shown[i].second, shown[j].second))
                    << where << ": '" << shown[i].first->Text() << "' and '"
                    << shown[j].first->Text() << "' overlap";
            }
            for (const engine::Canvas::VisibleButton& b : buttons) {
                engine::Button* button = engine::Canvas::FindButton(b.path);
                if (!button || shown[i].first->GetTransform().IsChildOf(button->GetTransform()))
                    continue;
                EXPECT_FALSE(Meet(shown[i].second, b.bounds))
                    << where << ": '" << shown[i].first->Text() << "' runs under " << b.path;
            }
        }
    }

    // The screen box of a field or gun ball.
    engine::ScreenRect BallBox(const Ball& ball) const {
        const engine::Vec3 p = ball.GetTransform().Position();
        const engine::Vec2 c = gun->WorldToScreePoint(p);
        const float r = (gun->WorldToScreePoint(p + engine::Vec3{0.5f, 0, 0}) - c).Magnitude();
        return {c.x - r, c.y - r, 2 * r, 2 * r};
    }

    // No field ball on screen meets the band (its strip, whether see-through or not, and
    // its buttons) or, in the campaign, the star bar.
    void CheckFieldClearOfTheBars(const std::string& where) {
        std::vector<std::pair<std::string, engine::ScreenRect>> bars;
        bars.push_back(
            {"the band", engine::EnsureRect(*Child(play->Object(), "TopBar/Strip")).ScreenBounds()});
        std::vector<engine::Canvas::VisibleButton> buttons;
        engine::Canvas::CollectVisibleButtons(buttons);
        for (const auto& b : buttons) {
            if (b.path.find("GameplayMenu") != std::string::npos) bars.push_back({b.path, b.bounds});
        }
        StarsProgress* stars = balls->Stars.Get();
        const bool starsUp = stars && stars->Object().ActiveInHierarchy();
        EXPECT_EQ(starsUp, Balls::Mode == GameMode::Levels) << where;
        if (starsUp) bars.push_back({"the star bar", engine::EnsureRect(stars->Object()).ScreenBounds()});
        int seen = 0;
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (!b) continue;
            ++seen;
            const engine::ScreenRect box = BallBox(*b);
            for (const auto& [name, bar] : bars) {
                EXPECT_FALSE(Meet(box, bar))
                    << where << ": " << name << " covers the ball at (" << box.x << ", " << box.y
                    << ")";
            }
        }
        EXPECT_GT(seen, 0) << where;
    }

    // The field's top line lies wholly inside the picture, under its top edge (the ceiling)
    // with room: on a broad screen the fixed line of Endless once stood across that edge.
    void CheckTopLineUnderThePictureTop(const std::string& where) {
        const engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        const float pictureTop = cam->FrameOffset().y + cam->FrameScale() * cam->PixelHeight();
        float highest = -1e9f;
        float ballSize = 0;
        for (const engine::Ref<Ball>& b : balls->AllBalls()) {
            if (!b) continue;
            const engine::ScreenRect box = BallBox(*b);
            highest = std::max(highest, box.y + box.height);
            ballSize = box.height;
        }
        EXPECT_LE(highest, pictureTop - 0.2f * ballSize)
            << where << ": the top line reaches " << highest << ", the picture's top edge is at "
            << pictureTop;
    }
    void CheckClearOfTheGun(const std::string& where) {
        std::vector<engine::ScreenRect> gunBalls;
        for (const engine::Ref<Ball>& b : gun->Row()) {
            if (b) gunBalls.push_back(BallBox(*b));
        }
        if (const Ball* b = gun->BallForShot()) gunBalls.push_back(BallBox(*b));
        ASSERT_FALSE(gunBalls.empty());
        std::vector<engine::Canvas::VisibleButton> buttons;
        engine::Canvas::CollectVisibleButtons(buttons);
        std::vector<engine::Canvas::VisibleText> texts;
        engine::Canvas::CollectVisibleLabels(texts);
        std::vector<std::pair<std::string, engine::ScreenRect>> parts;
        for (const auto& b : buttons) parts.push_back({b.path, b.bounds});
        for (const auto& t : texts) parts.push_back({t.path, t.bounds});
        if (StarsProgress* s = balls->Stars.Get(); s && s->Object().ActiveInHierarchy()) {
            parts.push_back({"StarsProgress", engine::EnsureRect(s->Object()).ScreenBounds()});
        }
        for (const auto& [name, box] : parts) {
            for (const engine::ScreenRect& ball : gunBalls) {
                EXPECT_FALSE(Meet(box, ball)) << where << ": " << name << " covers the gun's row";
            }
        }
    }
};

TEST_F(LayoutTest, EveryTextFitsInEveryLanguageAtEverySize) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{768, 1024}}) {
        Build(w, h, false);
        for (const auto& [language, code] : kLanguages) {
            GameData::SetLanguage(language);
            const std::string where = std::string(code) + " " + std::to_string(w);
            // Adventure shows both its title and the level number at once.
            Play(GameMode::Adventure);
            Seconds(1.1);
            CheckTexts(where + " adventure");
            Play(GameMode::Endless);
            Seconds(1.1);
            CheckTexts(where + " endless");
            Play(GameMode::Levels, 2);
            Balls::SetScore(123456);
            gun->SetMoves(7);
            Seconds(1.1);
            CheckTexts(where + " levels");
            play->OnGetBonusPressed();
            Seconds(1.4);
            CheckTexts(where + " bonus panel");
            play->OnGetBonusPressed();
            Seconds(0.5);
        }
    }
}

TEST_F(LayoutTest, NoBallLiesUnderTheBandOrTheStarBarAndNothingCoversTheGun) {
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{768, 1024}, std::pair{1080, 1920},
                               std::pair{720, 1600}, std::pair{600, 960}}) {
        Build(w, h, false);
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        for (const GameMode mode : {GameMode::Levels, GameMode::Adventure, GameMode::Endless}) {
            Play(mode, 2);
            const std::string where = size + " mode " + std::to_string(static_cast<int>(mode));
            CheckClearOfTheGun(where);
            CheckFieldClearOfTheBars(where);
            CheckTopLineUnderThePictureTop(where);
            if (mode == GameMode::Endless) {
                // A refill: a new line above the fixed one, and the view a row up.
                gun->Charge(true);
                Seconds(1.5);
                CheckFieldClearOfTheBars(where + " after a refill");
            }
        }
    }
}

TEST_F(LayoutTest, TheBonusPanelHangsBelowTheBandOnEveryScreen) {
    // A 3:4 screen is the shortest: there the canvas is only 720 units high.
    for (const auto& [w, h] :
         {std::pair{540, 960}, std::pair{768, 1024}, std::pair{1080, 1920}, std::pair{720, 1600}}) {
        Build(w, h, false);
        const std::string where = std::to_string(w) + "x" + std::to_string(h);
        Play(GameMode::Levels, 2);
        play->OnGetBonusPressed();
        Seconds(1.4);
        engine::SceneObject& panel = *play->BonusPanel->Panel;
        ASSERT_NEAR(panel.GetTransform().LossyScale().x, 1.0f, 1e-3f) << where;
        const engine::ScreenRect body = engine::EnsureRect(panel).ScreenBounds();
        const engine::ScreenRect ribbon = engine::EnsureRect(*Child(panel, "Title")).ScreenBounds();
        const engine::ScreenRect strip =
            engine::EnsureRect(*Child(play->Object(), "TopBar/Strip")).ScreenBounds();
        const engine::ScreenRect bonus =
            engine::EnsureRect(engine::Canvas::FindButton("HudBonusButton")->Object())
                .ScreenBounds();
        const float bandBottom = std::min(strip.y, bonus.y);
        EXPECT_LE(ribbon.y + ribbon.height, bandBottom) << where << ": the ribbon meets the band";
        EXPECT_FALSE(Meet(ribbon, bonus)) << where;
        EXPECT_LE(body.y + body.height, bandBottom) << where;
        EXPECT_GE(body.y, 0.0f) << where << ": the panel runs off the screen's bottom";
        EXPECT_GE(body.x, 0.0f) << where;
        EXPECT_LE(body.x + body.width, static_cast<float>(w)) << where;
        // Every bonus button is on the panel, and the get-bonus button still takes the press
        // that closes it.
        for (const engine::Ref<BonusButton>& b : play->BonusPanel->Buttons) {
            const engine::ScreenRect box = engine::EnsureRect(b->Object()).ScreenBounds();
            EXPECT_TRUE(box.x >= body.x && box.x + box.width <= body.x + body.width &&
                        box.y >= body.y && box.y + box.height <= body.y + body.height)
                << where << ": " << b->Object().Name() << " is off the panel";
        }
        EXPECT_EQ(engine::Canvas::Click("HudBonusButton"), engine::Canvas::ClickResult::Clicked)
            << where;
        Seconds(0.5);
        EXPECT_FALSE(play->BonusPanel->Active()) << where;
    }
}

}  // namespace
}  // namespace gameplay_test
