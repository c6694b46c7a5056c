// The field manager: palette, colour set, registry, score and combo, chain destruction order
// and timing, the rules of removing a ball, clearing the field, gravity and the gun's
// visibility.
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "tests/field/field_fixture.h"

#include <map>
#include <set>

namespace field_test {
namespace {

using ManagerWorld = FieldWorld;

// ---------------------------------------------------------------- palette and colours

TEST_F(ManagerWorld, PaletteOrderAndColours) {
    // The order matters as well as the content: GetRandomColor takes positions in this list, so
    // None sits at 0 and the eight real colours at 1 to 8, with Violet last.
    EXPECT_EQ(Balls::Colors(),
              (std::vector<BallColor>{BallColor::None, BallColor::Aqua, BallColor::Black,
                                      BallColor::Blue, BallColor::Green, BallColor::Red,
                                      BallColor::White, BallColor::Yellow, BallColor::Violet}));
    EXPECT_EQ(field->GetBallColor(BallColor::Red), engine::Color32(255, 0, 0, 255));
    EXPECT_EQ(field->GetBallColor(BallColor::Black), engine::Color32::From(field->BlackColor));
    // None is drawn white, and so is a colour outside the palette.
    field->WhiteColor = {0.5f, 0.5f, 0.5f, 1};
    // The lookup is rebuilt after White has been turned grey, so the pure white expected below
    // cannot come from the White entry.
    field->InitDictionary();
    EXPECT_EQ(field->GetBallColor(BallColor::None), engine::Color32(255, 255, 255, 255));
    EXPECT_EQ(field->GetBallColor(static_cast<BallColor>(42)), engine::Color32(255, 255, 255, 255));
    // The drawn colour of a ball goes through the same palette, given here as floats from 0 to 1
    // instead of bytes.
    Ball& b = Make({0, 0}, BallColor::Green);
    EXPECT_EQ(b.RealColor(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(ManagerWorld, RandomColoursStayInTheirRanges) {
    std::set<BallColor> all, line;
    // With 600 draws from at most eight colours, missing one by chance is practically impossible
    // as long as the draws are roughly even, so the exact set sizes can be checked.
    for (int k = 0; k < 600; ++k) {
        all.insert(field->GetRandomColor());
        line.insert(field->GetRandomColor(1, 8));
    }
    EXPECT_EQ(all.size(), 8u);
    EXPECT_FALSE(all.count(BallColor::None));
    // The upper bound is exclusive: the range 1 to 8 covers positions 1 to 7, which leaves out
    // None at 0 and Violet at 8.
    EXPECT_EQ(line.size(), 7u);
    EXPECT_FALSE(line.count(BallColor::Violet));
    // A range outside the palette is clamped, never read past its end.
    EXPECT_EQ(field->GetRandomColor(20, 30), BallColor::Violet);
}

TEST_F(ManagerWorld, ColourSetFollowsTheFieldInOrderOfAppearance) {
    // An empty field still yields one colour, White, so a caller that picks from the set has
    // something to pick.
    EXPECT_EQ(field->GetColorSet(), std::vector<BallColor>{BallColor::White});
    Make({0, 0}, BallColor::Red);
    Make({3, 0}, BallColor::Blue);
    Make({6, 0}, BallColor::Red);
    Ball& frozen = Make({9, 0}, BallColor::Green);
    // A frozen ball does not offer its colour. Together with the colourless ball and the slider it
    // leaves only red and blue, and the second red adds no duplicate.
    frozen.SetFrozen(true);
    Make({12, 0}, BallColor::None);
    Make({15, 0}, BallColor::Yellow, BallType::Slider);  // not a coloured kind
    EXPECT_EQ(field->GetColorSet(), (std::vector<BallColor>{BallColor::Red, BallColor::Blue}));
}

// The three balls fall into different groups: the red one is coloured, the anchor is a holder, and
// the slider is neither, though it still counts in AllBalls.
TEST_F(ManagerWorld, RegistryListsHoldersAndColouredBalls) {
    Make({0, 0}, BallColor::Red);
    Make({3, 0}, BallColor::None, BallType::Anchor);
    Make({6, 0}, BallColor::None, BallType::Slider);
    EXPECT_EQ(field->AllBalls().size(), 3u);
    EXPECT_EQ(field->ColoredBalls().size(), 1u);
    EXPECT_EQ(field->Holders(), 1);
    EXPECT_TRUE(field->HasHolders());
}

TEST_F(ManagerWorld, KindsWithoutTemplateAreSkippedWithALogLine) {
    engine::LogCapture log;
    for (BallType t : {BallType::None, BallType::Rocket, BallType::Hammer}) {
        // Both ways of creating a ball return null for such a kind, so callers have to check the
        // result before using it.
        EXPECT_EQ(field->CreateBall({0, 0}, t, BallColor::Red), nullptr);
        EXPECT_EQ(field->CreateBallGun({0, 0}, BallColor::Red, t), nullptr);
    }
    EXPECT_TRUE(log.Contains("Rocket"));
    EXPECT_TRUE(field->AllBalls().empty());
    // Converting to such a kind keeps the ball the gun has.
    Ball* g = field->CreateBallGun({0, 0}, BallColor::Red);
    ASSERT_NE(g, nullptr);
    // The same pointer comes back, so a failed conversion does not leave the gun empty.
    EXPECT_EQ(field->ConvertBall(*g, BallType::Rocket), g);
}

TEST_F(ManagerWorld, ConvertBallReplacesTheGunBallInPlace) {
    Ball* g = field->CreateBallGun({1, 0}, BallColor::Aqua);
    ASSERT_NE(g, nullptr);
    // The position is copied before the conversion, because g must not be used once ConvertBall
    // has replaced the ball.
    const engine::Vec3 at = g->GetTransform().Position();
    engine::Ref<Ball> old(g);
    Ball* bomb = field->ConvertBall(*g, BallType::Bomb);
    ASSERT_NE(bomb, nullptr);
    // No frame runs before this check: the weak reference to the old ball reads empty as soon as
    // ConvertBall returns.
    EXPECT_FALSE(old);
    EXPECT_EQ(bomb->BallType(), BallType::Bomb);
    EXPECT_EQ(bomb->BallColor(), BallColor::Aqua);
    EXPECT_TRUE(bomb->GunBall());
    EXPECT_EQ(bomb->GetTransform().Position(), at);
    // The new ball hangs under the same gun slot, so it moves with the gun and is found there for
    // the next shot.
    EXPECT_EQ(bomb->GetTransform().Parent(), &gun->BallsForShot->GetTransform());
}

// ---------------------------------------------------------------- score and combo

TEST_F(ManagerWorld, ScoreEventsFireOnlyOnChange) {
    std::vector<std::pair<int, int>> added, changed;
    Balls::ScoreAdded.Add([&](int s, int c) { added.emplace_back(s, c); }, this);
    Balls::ScoreChanged.Add([&](int p, int n) { changed.emplace_back(p, n); }, this);
    // Adding nothing and setting the score it already has are both silent. AddScore(10, 3) then
    // adds 10 × 3 = 30, reporting (10, 3) as added and (0, 30) as changed. The last SetScore(30)
    // finds 30 already there and is silent too.
    Balls::AddScore(0, 3);
    Balls::SetScore(0);
    Balls::AddScore(10, 3);
    Balls::SetScore(30);
    // The events are static and the handlers capture local vectors by reference, so they have to
    // be removed before this test returns.
    Balls::ScoreAdded.RemoveOwner(this);
    Balls::ScoreChanged.RemoveOwner(this);
    EXPECT_EQ(added, (std::vector<std::pair<int, int>>{{10, 3}}));
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{0, 30}}));
    EXPECT_EQ(Balls::Score(), 30);
}

TEST_F(ManagerWorld, StarBarFollowsTheScoreOnlyInLiveCampaignPlay) {
    engine::SceneObject& starsObj = scene->CreateObject("Stars");
    auto& stars = starsObj.AddComponent<StarsProgress>();
    // The third threshold is the full bar: a score of 30 against 40 gives 0.75. The first SetScore
    // runs before Active is set and leaves the bar at 0, and the one in Adventure leaves it at
    // 0.75.
    stars.Init(10, 20, 40);
    field->Stars = stars;
    Balls::Mode = GameMode::Levels;
    Balls::SetScore(20);
    EXPECT_FLOAT_EQ(stars.Value, 0.0f);
    Balls::Active = true;
    Balls::SetScore(30);
    EXPECT_FLOAT_EQ(stars.Value, 0.75f);
    Balls::Mode = GameMode::Adventure;
    Balls::SetScore(40);
    EXPECT_FLOAT_EQ(stars.Value, 0.75f);
}

// Four red balls in a touching row; from the left end the chain is found as [1, 0, 2, 3].
class ChainWorld : public FieldWorld {
  protected:
    // Starting from 0 makes the first destroyed chain combo 1, which the expected scores rely on.
    ChainWorld() { field->ComboNum = 0; }
    // Balls are placed one unit apart so that neighbours touch. References are returned instead of
    // pointers, because the tests go on asking about balls after they have been removed.
    std::vector<engine::Ref<Ball>> Row(int n, BallColor color, float y) {
        std::vector<engine::Ref<Ball>> out;
        for (int k = 0; k < n; ++k) out.emplace_back(&Make({static_cast<float>(k), y}, color));
        return out;
    }
    // The frame on which each ball was removed.
    std::vector<int> RemovalFrames(const std::vector<engine::Ref<Ball>>& balls, int frames) {
        // A value of -1 means the ball was still there after the last frame. Frames count from 1,
        // and only the first frame on which a ball is gone is kept.
        std::vector<int> at(balls.size(), -1);
        for (int f = 1; f <= frames; ++f) {
            Frame();
            for (std::size_t k = 0; k < balls.size(); ++k) {
                if (at[k] < 0 && Gone(balls[k])) at[k] = f;
            }
        }
        return at;
    }
    // Gives the gun a ball of a known colour, whatever colour it was loaded with. The 20 frames
    // let the ball become ready to shoot. The helper returns void because ASSERT_NE needs that,
    // and a failure there leaves only the helper.
    void LoadGun(BallColor color) {
        Balls::Mode = GameMode::Endless;
        gun->GenerateGunBalls(true);
        Frames(20);
        ASSERT_NE(gun->BallForShot(), nullptr);
        gun->BallForShot()->SetBallColor(color);
    }
};

TEST_F(ChainWorld, ChainDiesFirstFoundFirstThenOneTenthApart) {
    auto row = Row(4, BallColor::Red, 0);
    BallStack chain = row[0]->GetBallsChain();
    ASSERT_EQ(chain.size(), 4u);
    ASSERT_TRUE(chain[0] == row[1] && chain[1] == row[0] && chain[2] == row[2] &&
                chain[3] == row[3]);
    field->DestroyChain(chain);
    // The whole chain is marked within the call, before any ball is removed, so balls still
    // waiting for their turn are already flagged and scored.
    for (const auto& b : row) EXPECT_TRUE(b->Destroying() && b->ScoreAdded);
    // Forty frames are about 0.67 s, well past the last kill at 0.3 s.
    const std::vector<int> at = RemovalFrames(row, 40);
    // Found order 1, 0, 2, 3: kills at 0, 0.1, 0.2, 0.3 s (6 frames apart at 60 frames a second).
    EXPECT_LT(at[1], at[0]);
    EXPECT_LT(at[0], at[2]);
    EXPECT_LT(at[2], at[3]);
    // One frame of slack either way allows for how 0.1 s falls on frame boundaries.
    EXPECT_NEAR(at[0] - at[1], 6, 1);
    EXPECT_NEAR(at[2] - at[0], 6, 1);
    EXPECT_NEAR(at[3] - at[2], 6, 1);
    EXPECT_LE(at[1], 3);
    // Scored once, as a chain: 4 × 10 × combo 1, not again on removal.
    EXPECT_EQ(Balls::Score(), 40);
}

TEST_F(ChainWorld, ComboGrowsWithEachChainAndShowsFromTheSecond) {
    std::vector<std::pair<int, int>> added;
    Balls::ScoreAdded.Add([&](int s, int c) { added.emplace_back(s, c); }, this);
    auto first = Row(3, BallColor::Red, 0);
    // The second row lies five units higher, so the two chains cannot touch or merge.
    auto second = Row(3, BallColor::Blue, 5);
    field->DestroyChain(first[0]->GetBallsChain());
    EXPECT_EQ(field->ComboNum, 1);
    EXPECT_TRUE(field->WasDestroyChain);
    field->DestroyChain(second[0]->GetBallsChain());
    EXPECT_EQ(field->ComboNum, 2);
    // Half a second covers the kills of both chains at 0, 0.1 and 0.2 s. A ball that scored again
    // on removal would show up as an extra entry in the list.
    Frames(30);
    Balls::ScoreAdded.RemoveOwner(this);
    // The event carries the base score and the combo separately: 3 × 10 with combo 1 adds 30, and
    // 3 × 10 with combo 2 adds 60, 90 in total.
    EXPECT_EQ(added, (std::vector<std::pair<int, int>>{{30, 1}, {30, 2}}));
    EXPECT_EQ(Balls::Score(), 30 + 60);
}

TEST_F(ChainWorld, FourOrMoreGiveTheGunABonusBall) {
    // The gun holds red while the chains are green, so a red bomb at the end shows that the bonus
    // keeps the colour of the gun's ball and not that of the chain.
    LoadGun(BallColor::Red);
    auto three = Row(3, BallColor::Green, 0);
    field->DestroyChain(three[0]->GetBallsChain());
    EXPECT_EQ(gun->BallForShotType(), BallType::Simple);
    auto four = Row(4, BallColor::Green, 4);
    field->DestroyChain(four[0]->GetBallsChain());
    ASSERT_NE(gun->BallForShot(), nullptr);
    // No frame has run since DestroyChain, so the gun's ball is swapped inside that call. Pointers
    // to the earlier ball must be fetched again.
    EXPECT_EQ(gun->BallForShotType(), BallType::Bomb);
    EXPECT_EQ(gun->BallForShot()->BallColor(), BallColor::Red);
}

// ---------------------------------------------------------------- removing a ball

TEST_F(ManagerWorld, RemovalScoresOnceAndRecordsTheBall) {
    Ball& a = Make({0, 0}, BallColor::Red);
    Ball& b = Make({3, 0}, BallColor::Blue);
    // One coloured ball stays behind, so removing the other two does not count as clearing the
    // field.
    Make({6, 0}, BallColor::Green);
    // This is the state a chain leaves its balls in: already paid for, so removal adds nothing.
    b.ScoreAdded = true;
    field->DestroyBall(a);
    // The repeated call is ignored. Ball a gives 10 once and b gives 0, so the score is 10, with
    // two journal entries for three calls.
    field->DestroyBall(a);
    field->DestroyBall(b);
    EXPECT_EQ(Balls::Score(), 10);
    EXPECT_TRUE(a.Destroyed && b.Destroyed);
    EXPECT_EQ(field->AllBalls().size(), 1u);
    EXPECT_EQ(field->ColoredBalls().size(), 1u);
    EXPECT_EQ(Journal::Count("ball_destroyed"), 2);
}

TEST_F(ManagerWorld, ClearingTheFieldEndsACampaignLevelOnly) {
    struct Case {
        GameMode mode;
        bool completed;
    };
    // Endless goes first because nothing here resets the journal or the completion panel between
    // cases, and it expects both untouched.
    for (const Case& k : {Case{GameMode::Endless, false}, Case{GameMode::Levels, true}}) {
        SCOPED_TRACE(static_cast<int>(k.mode));
        Balls::Mode = k.mode;
        Balls::Playing = true;
        Balls::Active = true;
        field->CurrLevelProfile = AddProfile(1);
        Ball& a = Make({0, 0}, BallColor::Red);
        // The slider has no colour and holds nothing, so the field counts as cleared once the red
        // ball goes, even with the slider still on it.
        Ball& holderless = Make({3, 0}, BallColor::None, BallType::Slider);
        field->DestroyBall(a);
        EXPECT_EQ(Balls::Playing, !k.completed);
        EXPECT_EQ(ui->LevelCompleted->Active(), k.completed);
        EXPECT_EQ(Journal::Count("level_completed"), k.completed ? 1 : 0);
        // The slider goes too, and a frame passes, so the next case starts from an empty field.
        field->DestroyBall(holderless);
        Frame();
    }
}

TEST_F(ManagerWorld, ClearingTheFieldInAdventureBuildsTheNextLevel) {
    for (int n = 1; n <= 3; ++n) {
        auto p = AddProfile(n);
        p->ColorGrouping = ColorGrouping::NoChain;
        p->SetBall(0, 0, BallType::Simple);
        p->SetColor(0, 0, BallColor::Blue);
        p->SetBall(5, 0, BallType::Simple);
        p->SetColor(5, 0, BallColor::Red);
    }
    Balls::Mode = GameMode::Adventure;
    Ball& a = Make({0, -5}, BallColor::Red);
    Balls::SetScore(120);
    // Everything below follows from this one call, with no frame in between. The removal adds its
    // 10 before the save, so 120 is stored as 130, and the two coloured balls are those of the new
    // level.
    field->DestroyBall(a);
    EXPECT_EQ(field->CurrAdventureLevelNum(), 1);
    EXPECT_EQ(field->ColoredBalls().size(), 2u);
    EXPECT_TRUE(Balls::Active);
    EXPECT_EQ(GameData::CurrAdventureLevelNum(), 1);
    EXPECT_EQ(GameData::CurrAdventureScore(), 130);
    EXPECT_EQ(GameData::StartsCount(), 1);
    EXPECT_EQ(Journal::Count("field_saved"), 1);
}

TEST_F(ManagerWorld, LosingTheLastHolderStopsPlayUnlessABubbleRemains) {
    struct Case {
        GameMode mode;
        bool bubble;
        bool stillActive;
    };
    for (const Case& k :
         {Case{GameMode::Levels, false, false}, Case{GameMode::Adventure, false, false},
          Case{GameMode::Levels, true, true}, Case{GameMode::Endless, false, true}}) {
        // Levels appears twice in the cases, so the mode alone would not identify a failing one;
        // the last digit tells whether there was a bubble.
        SCOPED_TRACE(static_cast<int>(k.mode) * 10 + (k.bubble ? 1 : 0));
        field->DestroyBalls();
        Frame();
        Balls::Mode = k.mode;
        Balls::Active = true;
        Ball& holder = Make({0, 0}, BallColor::None, BallType::Anchor);
        // Coloured balls remain after the holder goes, so play stops for want of a holder and not
        // because the field was cleared.
        Make({0, -1}, BallColor::Red);
        Make({5, 0}, BallColor::Red, k.bubble ? BallType::Bubble : BallType::Simple);
        field->DestroyBall(holder);
        EXPECT_EQ(field->Holders(), 0);
        EXPECT_EQ(Balls::Active, k.stillActive);
    }
}

TEST_F(ManagerWorld, RemovalRecoloursGunBallsWhoseColourLeftTheField) {
    Balls::Mode = GameMode::Endless;
    // The gun is filled while the field is still empty, so its colours owe nothing to the balls
    // made afterwards.
    gun->GenerateGunBalls(true);
    Frames(20);
    Ball& blue = Make({0, 0}, BallColor::Blue);
    Ball& red = Make({3, 0}, BallColor::Red);
    field->DestroyBall(red);
    // Blue is now the only colour on the field. The second gives the gun time to settle, and then
    // both the ball to shoot and the waiting row must be blue.
    Seconds(1.0);
    ASSERT_NE(gun->BallForShot(), nullptr);
    EXPECT_EQ(gun->BallForShot()->BallColor(), BallColor::Blue);
    for (const auto& b : gun->Row()) EXPECT_EQ(b->BallColor(), BallColor::Blue);
    EXPECT_FALSE(blue.Destroyed);
}

// ---------------------------------------------------------------- clearing and switches

TEST_F(ManagerWorld, ClearRemovesEverythingOfTheField) {
    engine::SceneObject& floor = scene->CreateObject("Floor");
    field->AntimagnetFloor = floor;
    engine::SceneObject& poolObj = scene->CreateObject("Effects");
    auto& pool = poolObj.AddComponent<Effects>();
    pool.JoinEffect = MarkTemplate("Join");
    field->BackTemplate = engine::Template<BrokenWall>(
        "Mark", [](engine::SceneObject& o) { o.AddComponent<BrokenWall>(); });
    std::vector<engine::Ref<Ball>> made;
    for (int k = 0; k < 4; ++k)
        made.emplace_back(&Make({static_cast<float>(k), 0}, BallColor::Red));
    Effect* effect = Effects::EmitEffect(pool.JoinEffect, {0, 0, 0});
    ASSERT_NE(effect, nullptr);
    engine::Ref<Effect> effectRef(effect);
    field->CreateBrokenWall({1, 1});
    field->CreatePlatformBall({0, 0});  // no template: nothing, with a log line
    field->CreateRandomBalls(3, 2);
    field->ComboNum = 4;
    Balls::Active = true;

    // Everything up to the next Frame is checked straight after this call: the lists, counters and
    // switches are reset at once, while the objects themselves are checked for only after a frame.
    field->Clear();
    EXPECT_FALSE(Balls::Active);
    EXPECT_FALSE(floor.ActiveSelf());
    EXPECT_TRUE(field->AllBalls().empty());
    EXPECT_TRUE(field->ColoredBalls().empty());
    EXPECT_TRUE(field->StaticBalls().empty());
    EXPECT_EQ(field->BrokenWallCount(), 0u);
    EXPECT_EQ(field->ComboNum, 0);
    // Out of the physics world at once: a field built now does not join to the old one.
    Ball& fresh = Make({1.0f, 0}, BallColor::Red);
    // The fresh ball stands where the second old one stood, within touch of its neighbours, so any
    // body left in the physics world would have joined to it.
    EXPECT_TRUE(fresh.Joints.Empty());
    Frame();
    for (const auto& b : made) EXPECT_FALSE(b);
    EXPECT_FALSE(effectRef);
    // Left: the fresh ball, and the marks waiting, out of sight, for the next field's blasts.
    engine::Transform& t = field->GetTransform();
    ASSERT_EQ(t.ChildCount(), 2);
    int spares = 0;
    for (int k = 0; k < t.ChildCount(); ++k) {
        engine::Transform& c = *t.GetChild(k);
        // The fresh ball is passed over; the other child is the parent of the spare marks.
        if (c.Object().GetComponent<Ball>()) continue;
        for (int j = 0; j < c.ChildCount(); ++j) {
            EXPECT_NE(c.GetChild(j)->Object().GetComponent<BrokenWall>(), nullptr);
            // The whole parent chain counts here, so a mark may be hidden by itself or through its
            // parent.
            EXPECT_FALSE(c.GetChild(j)->Object().ActiveInHierarchy());
            ++spares;
        }
    }
    // The pool holds one mark more than the limit, and the mark shown before the clear is back
    // among them.
    EXPECT_EQ(spares, field->BrokenWallsMaxCount + 1);
}

TEST_F(ManagerWorld, ActivateWaitsItsDelayAtFullSpeed) {
    // At time scale 0 a scaled delay would never run out. Activate therefore restores full speed
    // at once, and play starts only after its delay: not yet at 0.2 s, but by 0.4 s for a delay of
    // 0.3 s.
    engine::Time::SetTimeScale(0);
    field->Activate(0.3f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    Seconds(0.2);
    EXPECT_FALSE(Balls::Active);
    Seconds(0.2);
    EXPECT_TRUE(Balls::Active);
}

TEST_F(ManagerWorld, GravityFollowsTheTiltOnlyWhenAsked) {
    Frame();
    EXPECT_EQ(engine_->Physics().Gravity(), (engine::Vec2{0, -10}));
    engine::InputEvent tilt;
    tilt.kind = engine::InputEventKind::SetTilt;
    tilt.x = 0.5f;
    tilt.y = -0.5f;
    // The tilt is injected once and keeps its value, so the last frame of the test still reads it
    // although the first one ignored it.
    engine_->GetInput().Inject(tilt);
    Frame();
    EXPECT_EQ(engine_->Physics().Gravity(), (engine::Vec2{0, -10}));
    GameData::SetAccelActive(true);
    Balls::Mode = GameMode::Levels;
    field->CurrLevelProfile = AddProfile(1);
    // The setting, the mode and the level profile are all in place before the reset, and the next
    // frame applies the tilt.
    field->ResetBalls();
    EXPECT_TRUE(Balls::AccelActive());
    Frame();
    // Gravity is the tilt times 10: 0.5 gives 5 sideways and -0.5 gives -5 downwards, in place of
    // the default pull of 10 straight down.
    EXPECT_EQ(engine_->Physics().Gravity(), (engine::Vec2{5, -5}));
}

TEST_F(ManagerWorld, GunIsShownExactlyWhileTheFieldIs) {
    // The gun is switched within the same call, without waiting for a frame, in both directions.
    field->Object().SetActive(false);
    EXPECT_FALSE(gun->Object().ActiveSelf());
    field->Object().SetActive(true);
    EXPECT_TRUE(gun->Object().ActiveSelf());
}

}  // namespace
}  // namespace field_test
