// Building fields: the no-repeat colour rule, the move budget, fields from level profiles,
// random Endless honeycombs and their new top lines, the Adventure deck, broken-wall marks and
// the start of a level in each mode.
#include "engine/base/log.h"
#include "engine/prefs/preferences.h"
#include "scene/values.h"
#include "tests/field/field_fixture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace field_test {
namespace {

using GenerationWorld = FieldWorld;

// ---------------------------------------------------------------- GetNoRepeatedColor

TEST_F(GenerationWorld, NoRepeatReadsSixClampedNeighbourCells) {
    struct Case {
        const char* name;
        int col, row;            // the cell being coloured
        int takenCol, takenRow;  // a neighbour cell holding Red
        bool excludes;           // Red is then impossible
    };
    const Case cases[] = {
        {"left", 5, 5, 4, 5, true},
        {"upper left", 5, 5, 4, 4, true},
        {"up", 5, 5, 5, 4, true},
        {"right", 5, 5, 6, 5, true},
        {"down", 5, 5, 5, 6, true},
        {"lower left", 5, 5, 4, 6, true},
        // The same six cells on every row parity: these two are never read.
        {"upper right", 5, 5, 6, 4, false},
        {"lower right", 5, 5, 6, 6, false},
        // At the top-left corner the reads clamp to (0,0), (1,0) and (0,1).
        {"corner right", 0, 0, 1, 0, true},
        {"corner down", 0, 0, 0, 1, true},
        {"corner diagonal", 0, 0, 1, 1, false},
        // At the far corner, the right and lower cells clamp onto the cell itself.
        {"far corner self", 11, 19, 11, 19, true},
        {"far corner left", 11, 19, 10, 19, true},
    };
    const std::vector<BallColor> colors = {BallColor::Red, BallColor::Blue};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::set<BallColor> seen;
        for (int n = 0; n < 24; ++n) {
            field->ClearCells();
            field->Cell(k.takenCol, k.takenRow) = BallColor::Red;
            seen.insert(field->GetNoRepeatedColor(k.col, k.row, colors));
        }
        if (k.excludes) {
            EXPECT_EQ(seen, std::set<BallColor>{BallColor::Blue});
            EXPECT_EQ(field->Cell(k.col, k.row), BallColor::Blue);
        } else {
            EXPECT_EQ(seen.size(), 2u);
        }
    }
}

TEST_F(GenerationWorld, NoRepeatWithNoCandidateLeftStoresNothing) {
    field->ClearCells();
    field->Cell(4, 5) = BallColor::Red;
    field->Cell(6, 5) = BallColor::Blue;
    std::set<BallColor> seen;
    for (int n = 0; n < 24; ++n)
        seen.insert(field->GetNoRepeatedColor(5, 5, {BallColor::Red, BallColor::Blue}));
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(field->Cell(5, 5), BallColor::None);
    // Nothing to choose from at all: no colour, and a log line.
    engine::LogCapture log;
    EXPECT_EQ(field->GetNoRepeatedColor(5, 5, {}), BallColor::None);
    EXPECT_GT(log.Lines(), 0);
}

// ---------------------------------------------------------------- CalcMoves

TEST_F(GenerationWorld, MoveBudgetRoundsTheGroupCountUpToTheNextSevenAtLeast14) {
    const std::map<int, int> expected = {{0, 14},  {1, 14},  {6, 14},  {7, 14},
                                         {13, 14}, {14, 21}, {20, 21}, {21, 28}};
    for (const auto& [groups, moves] : expected) {
        SCOPED_TRACE(groups);
        field->DestroyBalls();
        Frame();
        // One lone ball per group: each is a group of its own.
        for (int g = 0; g < groups; ++g)
            Make({static_cast<float>(g % 10) * 3.0f, static_cast<float>(g / 10) * 3.0f},
                 BallColor::Red);
        EXPECT_EQ(field->CalcMoves(field->ColoredBalls()), moves);
    }
}

TEST_F(GenerationWorld, MoveBudgetCountsJoinedGroupsOnceAndSkipsUncolouredBalls) {
    // 3 reds joined (1 group), 2 blues joined (1), a lone green (1), a lone uncoloured ball (0),
    // and a fixed red whose red neighbours are its only group (its own group).
    Line({0, 0}, {BallColor::Red, BallColor::Red, BallColor::Red});
    Line({0, 3}, {BallColor::Blue, BallColor::Blue});
    Make({0, 6}, BallColor::Green);
    Make({3, 6}, BallColor::None);
    std::vector<Ball*> based = Line({0, 9}, {BallColor::Yellow, BallColor::Yellow});
    based[0]->ConnectedWithBase = true;
    std::vector<engine::Ref<Ball>> list = field->ColoredBalls();
    // A base ball first in the list, whose chain leaves it out, must not stall the count.
    std::rotate(list.begin(), list.end() - 2, list.end());
    ASSERT_TRUE(list.front() == engine::Ref<Ball>(based[0]));
    // Yellow: the base is a group, its neighbour (found from it) the same group.
    EXPECT_EQ(field->CalcMoves(list), 14);
    for (int g = 0; g < 10; ++g) Make({20.0f + static_cast<float>(g) * 3.0f, 20}, BallColor::Aqua);
    // 4 + 10 = 14 groups: one more than the previous multiple of 7.
    EXPECT_EQ(field->CalcMoves(field->ColoredBalls()), 21);
}

// ---------------------------------------------------------------- fields from profiles

TEST_F(GenerationWorld, ProfileGridPlacesBallsSquareOrShifted) {
    auto p = AddProfile(1);
    p->SetBall(0, 0, BallType::Simple);
    p->SetColor(0, 0, BallColor::Red);
    p->SetBall(11, 1, BallType::Simple);
    p->SetColor(11, 1, BallColor::Blue);
    p->SetBall(3, 19, BallType::Simple);
    p->SetColor(3, 19, BallColor::Green);
    Balls::Mode = GameMode::Levels;
    field->CreateBallsFromLevelProfile(*p);
    ASSERT_EQ(field->AllBalls().size(), 3u);
    // Top first, then columns: T is TopWall's y (8).
    EXPECT_EQ(field->AllBalls()[0]->Pos(), (engine::Vec2{-5.5f, 8}));
    EXPECT_EQ(field->AllBalls()[1]->Pos(), (engine::Vec2{5.5f, 7}));
    EXPECT_EQ(field->AllBalls()[2]->Pos(), (engine::Vec2{-2.5f, -11}));
    EXPECT_EQ(field->AllBalls()[1]->BallColor(), BallColor::Blue);  // stored colours kept
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(gun->Moves(), 14);

    field->DestroyBalls();
    Frame();
    p->Shifted = true;
    field->CreateBallsFromLevelProfile(*p);
    ASSERT_EQ(field->AllBalls().size(), 3u);
    EXPECT_EQ(field->AllBalls()[0]->Pos(), (engine::Vec2{-5.5f, 8}));
    EXPECT_NEAR(field->AllBalls()[1]->Pos().x, 6.0f, 1e-5f);
    EXPECT_NEAR(field->AllBalls()[1]->Pos().y, 8 - 0.8660254f, 1e-5f);
    EXPECT_NEAR(field->AllBalls()[2]->Pos().x, -2.0f, 1e-5f);
    EXPECT_NEAR(field->AllBalls()[2]->Pos().y, 8 - 19 * 0.8660254f, 1e-4f);
}

TEST_F(GenerationWorld, ProfileColoursFollowTheGroupingAndTheKind) {
    auto p = AddProfile(1);
    // A row of eight simple balls stored in two colours, and a slider that stores a colour.
    for (int c = 0; c < 8; ++c) {
        p->SetBall(c, 0, BallType::Simple);
        p->SetColor(c, 0, c < 4 ? BallColor::Red : BallColor::Yellow);
    }
    p->SetBall(10, 2, BallType::Slider);
    p->SetColor(10, 2, BallColor::Green);

    struct Case {
        GameMode mode;
        ColorGrouping grouping;
        bool stored;   // cells keep their stored colour
        bool noChain;  // neighbours in the row always differ
    };
    for (const Case& k : {Case{GameMode::Levels, ColorGrouping::None, true, false},
                          Case{GameMode::Levels, ColorGrouping::NoChain, false, true},
                          Case{GameMode::Levels, ColorGrouping::Random, false, false},
                          // Adventure regroups every profile, even a random one.
                          Case{GameMode::Adventure, ColorGrouping::Random, false, true}}) {
        SCOPED_TRACE(static_cast<int>(k.grouping) + 10 * static_cast<int>(k.mode));
        field->DestroyBalls();
        Frame();
        Balls::Mode = k.mode;
        p->ColorGrouping = k.grouping;
        field->CreateBallsFromLevelProfile(*p);
        ASSERT_EQ(field->AllBalls().size(), 9u);
        std::vector<BallColor> row;
        for (int c = 0; c < 8; ++c)
            row.push_back(field->AllBalls()[static_cast<std::size_t>(c)]->BallColor());
        for (BallColor c : row) EXPECT_TRUE(c == BallColor::Red || c == BallColor::Yellow);
        if (k.stored) {
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(row[static_cast<std::size_t>(c)],
                          c < 4 ? BallColor::Red : BallColor::Yellow);
        }
        if (k.noChain) {
            for (int c = 1; c < 8; ++c)
                EXPECT_NE(row[static_cast<std::size_t>(c)], row[static_cast<std::size_t>(c - 1)]);
        }
        // A kind that takes no colour gets none, whatever the cell stores.
        EXPECT_EQ(field->AllBalls()[8]->BallColor(), BallColor::None);
    }
}

TEST_F(GenerationWorld, AdventureRegroupsAProfileThatStoresItsColours) {
    auto p = AddProfile(1);
    p->ColorGrouping = ColorGrouping::None;
    for (int c = 0; c < 6; ++c) {
        p->SetBall(c, 0, BallType::Simple);
        p->SetColor(c, 0, c % 2 ? BallColor::Aqua : BallColor::Black);
    }
    Balls::Mode = GameMode::Adventure;
    field->CreateBallsFromLevelProfile(*p);
    ASSERT_EQ(field->ColoredBalls().size(), 6u);
    // The regrouped colours come from the cells, neighbours differing.
    for (std::size_t c = 0; c < 6; ++c) {
        const BallColor color = field->ColoredBalls()[c]->BallColor();
        EXPECT_TRUE(color == BallColor::Aqua || color == BallColor::Black);
        if (c > 0) {
            EXPECT_NE(color, field->ColoredBalls()[c - 1]->BallColor());
        }
    }

    // Cells that store no colour at all: the seven colours of a random field.
    field->DestroyBalls();
    Frame();
    for (int c = 0; c < 6; ++c) p->SetColor(c, 0, BallColor::None);
    field->CreateBallsFromLevelProfile(*p);
    ASSERT_EQ(field->ColoredBalls().size(), 6u);
    for (const auto& b : field->ColoredBalls()) {
        EXPECT_NE(b->BallColor(), BallColor::None);
        EXPECT_NE(b->BallColor(), BallColor::Violet);
    }
}

TEST_F(GenerationWorld, ProfileCellsOfKindsWithoutTemplateAreSkipped) {
    auto p = AddProfile(1);
    p->SetBall(0, 0, BallType::Rocket);
    p->SetBall(1, 0, BallType::Hammer);
    p->SetBall(2, 0, BallType::Simple);
    p->SetColor(2, 0, BallColor::Red);
    Balls::Mode = GameMode::Levels;
    engine::LogCapture log;
    field->CreateBallsFromLevelProfile(*p);
    EXPECT_EQ(field->AllBalls().size(), 1u);
    EXPECT_TRUE(log.Contains("Rocket"));
    EXPECT_TRUE(log.Contains("Hammer"));
}

TEST_F(GenerationWorld, SlidersGetOneRailPerRow) {
    auto p = AddProfile(1);
    for (int c : {1, 3, 5}) p->SetBall(c, 2, BallType::Slider);
    p->SetBall(7, 4, BallType::Slider);
    Balls::Mode = GameMode::Levels;
    field->CreateBallsFromLevelProfile(*p);
    EXPECT_EQ(field->SliderCount(), 2u);
    std::vector<float> railY;
    for (int k = 0; k < field->GetTransform().ChildCount(); ++k) {
        engine::SceneObject& o = field->GetTransform().GetChild(k)->Object();
        if (o.Name() == "Rail") railY.push_back(o.GetTransform().Position().y);
    }
    EXPECT_EQ(railY, (std::vector<float>{6, 4}));
}

TEST_F(GenerationWorld, AntimagnetFloorShowsAtTheTopOfTheGrid) {
    engine::SceneObject& floor = scene->CreateObject("Floor");
    floor.GetTransform().SetPosition({3, -2, 1.5f});
    floor.SetActive(false);
    field->AntimagnetFloor = floor;
    auto p = AddProfile(1);
    p->AntimagnetFloof = true;
    field->CreateBallsFromLevelProfile(*p);
    EXPECT_TRUE(floor.ActiveSelf());
    EXPECT_EQ(floor.GetTransform().Position(), (engine::Vec3{0, 8, 1.5f}));
}

// ---------------------------------------------------------------- Endless fields

TEST_F(GenerationWorld, RandomFieldIsAHoneycombHangingFromAFixedTopLine) {
    field->CreateRandomBalls(9, 5);
    const auto& all = field->AllBalls();
    ASSERT_EQ(all.size(), 48u);
    // Rows of 10, 9, 10, 9, 10: odd rows one longer and half a cell to the left.
    std::map<int, std::vector<float>> rows;
    for (const auto& b : all) {
        const int r = static_cast<int>(std::lround((8.5f - b->Pos().y) / 0.8660254f));
        rows[r].push_back(b->Pos().x);
    }
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& [r, xs] : rows) {
        SCOPED_TRACE(r);
        const bool odd = r % 2 == 0;
        ASSERT_EQ(xs.size(), odd ? 10u : 9u);
        EXPECT_FLOAT_EQ(xs.front(), odd ? -4.5f : -4.0f);
        EXPECT_FLOAT_EQ(xs.back(), odd ? 4.5f : 4.0f);
    }
    EXPECT_FLOAT_EQ(all.front()->Pos().y, 8.5f);
    // The first row is fixed, the others hang.
    ASSERT_EQ(field->StaticBalls().size(), 10u);
    for (const auto& b : field->StaticBalls()) {
        EXPECT_TRUE(b->IsKinematic());
        EXPECT_TRUE(b->ConnectedWithBase);
        EXPECT_FLOAT_EQ(b->Pos().y, 8.5f);
    }
    EXPECT_FALSE(all.back()->IsKinematic());
    EXPECT_EQ(all.back()->GetBaseBall() != nullptr, true);
    // Seven colours, none repeated along a row.
    for (std::size_t k = 1; k < 10; ++k) EXPECT_NE(all[k]->BallColor(), all[k - 1]->BallColor());
    for (const auto& b : all) EXPECT_NE(b->BallColor(), BallColor::Violet);
    EXPECT_TRUE(Balls::OddLine());  // five rows: the last (the fifth) is odd again
    EXPECT_EQ(Journal::Count("field_saved"), 1);
}

TEST_F(GenerationWorld, NewTopLineReleasesTheOldOneAndJoinsIt) {
    field->CreateRandomBalls(9, 3);
    std::vector<engine::Ref<Ball>> oldTop = field->StaticBalls();
    ASSERT_EQ(oldTop.size(), 10u);
    Balls::Mode = GameMode::Endless;
    ASSERT_TRUE(Balls::OddLine());
    field->CreateNewLine();
    EXPECT_FALSE(Balls::OddLine());
    for (const auto& b : oldTop) {
        EXPECT_FALSE(b->IsKinematic());
        EXPECT_FALSE(b->ConnectedWithBase);
    }
    const auto& top = field->StaticBalls();
    ASSERT_EQ(top.size(), 9u);
    for (std::size_t k = 0; k < top.size(); ++k) {
        const Ball& b = *top[k];
        EXPECT_TRUE(b.IsKinematic() && b.ConnectedWithBase);
        EXPECT_FLOAT_EQ(b.Pos().x, static_cast<float>(k) - 4.0f);
        EXPECT_NEAR(b.Pos().y, 8 + 0.8660254f + 0.5f, 1e-5f);
        // Joined to the two old top balls below it, and coloured unlike every neighbour.
        int below = 0;
        for (const auto& n : oldTop) {
            if (b.Joints.ContainsKey(n.Get())) {
                ++below;
                EXPECT_NE(n->BallColor(), b.BallColor());
            }
        }
        EXPECT_EQ(below, 2);
        EXPECT_NE(b.BallColor(), BallColor::None);
    }
    // An old ball now hangs from the new line.
    EXPECT_NE(oldTop[0]->GetBaseBall(), nullptr);
    EXPECT_EQ(Journal::Count("new_line"), 1);
    // Outside Endless mode there are no new lines.
    Balls::Mode = GameMode::Levels;
    field->CreateNewLine();
    EXPECT_EQ(field->StaticBalls().size(), 9u);
}

TEST_F(GenerationWorld, EndlessSpecialKindsAreRare) {
    EXPECT_EQ(field->GetRandomEndlessBallType(), BallType::Simple);
    field->endlessModeTypes = {BallType::Bomb, BallType::Anchor};
    std::map<BallType, int> count;
    for (int k = 0; k < 5000; ++k) ++count[field->GetRandomEndlessBallType()];
    EXPECT_NEAR(count[BallType::Simple], 4600, 120);
    EXPECT_NEAR(count[BallType::Bomb], 200, 60);
    EXPECT_NEAR(count[BallType::Anchor], 200, 60);
}

// The scene's ramp: few special balls in the first field, more as the camera climbs, never
// more than the cap; and each kind as often as its weight says.
TEST_F(GenerationWorld, EndlessSpecialKindsGrowWithTheRowsAndFollowTheirWeights) {
    field->endlessModeTypes = {BallType::Bomb, BallType::Anchor, BallType::Bubble};
    field->endlessModeWeights = {3.0f, 1.0f, 0.0f};
    field->EndlessSpecialChance = 0.03f;
    field->EndlessSpecialChancePerRow = 0.01f;
    field->EndlessSpecialChanceMax = 0.2f;
    EXPECT_FLOAT_EQ(field->EndlessSpecialChanceAt(0), 0.03f);
    EXPECT_FLOAT_EQ(field->EndlessSpecialChanceAt(10), 0.13f);
    EXPECT_FLOAT_EQ(field->EndlessSpecialChanceAt(100), 0.2f);
    EXPECT_FLOAT_EQ(field->EndlessSpecialChanceAt(-5), 0.03f);

    auto draw = [&](int rows) {
        rig->SetCurrRowNum(rows);
        std::map<BallType, int> count;
        for (int k = 0; k < 8000; ++k) ++count[field->GetRandomEndlessBallType()];
        return count;
    };
    std::map<BallType, int> first = draw(0), later = draw(30);
    EXPECT_NEAR(first[BallType::Simple], 8000 * 0.97, 80);
    EXPECT_NEAR(later[BallType::Simple], 8000 * 0.80, 150);
    EXPECT_EQ(later[BallType::Bubble], 0) << "a kind of weight 0 never comes";
    EXPECT_NEAR(static_cast<double>(later[BallType::Bomb]) / later[BallType::Anchor], 3.0, 0.6);
}

TEST_F(GenerationWorld, OddLineLivesInThePreferences) {
    engine::Preferences& prefs = engine_->Prefs();
    EXPECT_FALSE(Balls::OddLine());
    Balls::SetOddLine(true);
    EXPECT_EQ(prefs.GetInt("oddLine", -1), 1);
    prefs.SetInt("oddLine", 2);  // only a stored 1 reads true
    EXPECT_FALSE(Balls::OddLine());
    Balls::SetOddLine(false);
    EXPECT_EQ(prefs.GetInt("oddLine", -1), 0);
}

// ---------------------------------------------------------------- the Adventure deck

TEST_F(GenerationWorld, DeckDrawsWithoutRepetitionFromAWindowAtItsFront) {
    for (int n = 1; n <= 6; ++n) AddProfile(n);
    std::set<int> drawn;
    for (int k = 0; k < 3; ++k) {
        auto p = field->GetRandomLevelProfile(3);
        ASSERT_NE(p, nullptr);
        // Window of three over what is left: after k draws only the first 3 + k numbers.
        EXPECT_LE(p->Num, 3 + k);
        EXPECT_TRUE(drawn.insert(p->Num).second);
        EXPECT_EQ(field->CurrLevelNum, p->Num);
        EXPECT_EQ(field->LevelsCount, k == 0 ? 0 : 6 - k);
    }
    EXPECT_EQ(field->DeckSize(), 3u);
    // A window of 0 takes the front; the deck refills when empty.
    int firstLeft = 1;
    while (drawn.count(firstLeft)) ++firstLeft;
    auto front = field->GetRandomLevelProfile(0);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->Num, firstLeft);
    field->GetRandomLevelProfile(10);
    field->GetRandomLevelProfile(10);
    EXPECT_EQ(field->DeckSize(), 0u);
    field->GetRandomLevelProfile(10);
    EXPECT_EQ(field->DeckSize(), 5u);
}

TEST_F(GenerationWorld, DeckWithoutProfilesGivesNone) {
    EXPECT_EQ(field->GetRandomLevelProfile(5), nullptr);
    Balls::Mode = GameMode::Adventure;
    engine::LogCapture log;
    field->LoadNextRandomLevel();
    EXPECT_TRUE(field->AllBalls().empty());
    EXPECT_GT(log.Lines(), 0);
}

// ---------------------------------------------------------------- broken walls

// Over the cap the newest mark makes way for the new one: it moves to the new blast and
// appears there anew, so a chain of bombs makes no mark a blast.
TEST_F(GenerationWorld, BrokenWallMarksAreCappedByReplacingTheNewest) {
    field->BrokenWallsMaxCount = 5;
    field->BackTemplate = engine::Template<BrokenWall>("Mark", [](engine::SceneObject& o) {
        o.SetName("Mark");
        o.AddComponent<BrokenWall>();
    });
    std::vector<engine::Ref<engine::SceneObject>> marks;
    for (int k = 0; k < 7; ++k) {
        field->CreateBrokenWall({static_cast<float>(k), 1});
        engine::Transform& t = field->GetTransform();
        marks.emplace_back(&t.GetChild(t.ChildCount() - 1)->Object());
    }
    Frame();
    EXPECT_EQ(field->BrokenWallCount(), 6u);
    ASSERT_TRUE(marks[4] && marks[5] && marks[6]);
    EXPECT_EQ(marks[5].Get(), marks[6].Get()) << "the sixth made way for the seventh: it moved";
    EXPECT_EQ(marks[6]->GetTransform().Position(), (engine::Vec3{6, 1, 0.5f}));
    EXPECT_EQ(marks[4]->GetTransform().Position(), (engine::Vec3{4, 1, 0.5f}));
}

// The marks a field's first blasts show are made before play and taken as they are needed;
// clearing the field makes the spares again for the next one.
TEST_F(GenerationWorld, AFieldsFirstMarksAreTheSparesMadeBeforePlay) {
    field->BrokenWallsMaxCount = 2;
    static int made = 0;
    made = 0;
    field->BackTemplate = engine::Template<BrokenWall>("Mark", [](engine::SceneObject& o) {
        ++made;
        o.AddComponent<BrokenWall>();
    });
    field->MakeSpareBrokenWalls();
    field->MakeSpareBrokenWalls();
    EXPECT_EQ(made, 3) << "as many as show at once, made once";
    std::vector<engine::Ref<BrokenWall>> shown;
    for (int k = 0; k < 4; ++k) {
        field->CreateBrokenWall({static_cast<float>(k), 1});
        engine::Transform& t = field->GetTransform();
        shown.emplace_back(t.GetChild(t.ChildCount() - 1)->Object().GetComponent<BrokenWall>());
    }
    Frame();
    EXPECT_EQ(made, 3) << "the fourth blast moved the newest mark";
    EXPECT_EQ(field->BrokenWallCount(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(shown[static_cast<std::size_t>(k)]);
        BrokenWall& w = *shown[static_cast<std::size_t>(k)];
        EXPECT_TRUE(w.Object().ActiveInHierarchy());
        EXPECT_EQ(w.GetTransform().Parent(), &field->GetTransform());
    }
    EXPECT_EQ(shown[0]->GetTransform().Position(), (engine::Vec3{0, 1, 0.5f}));
    EXPECT_EQ(shown[3]->GetTransform().Position(), (engine::Vec3{3, 1, 0.5f}));

    field->DestroyBalls();
    Frame();
    EXPECT_EQ(field->BrokenWallCount(), 0u);
    EXPECT_FALSE(shown[0]) << "the field's marks go with it";
    EXPECT_EQ(made, 6) << "and the next field's are made";
    field->CreateBrokenWall({0, 2});
    EXPECT_EQ(made, 6);
    EXPECT_EQ(field->BrokenWallCount(), 1u);
}

// ---------------------------------------------------------------- starting a level

TEST_F(GenerationWorld, LoadLevelRunsOncePerLevel) {
    engine::SceneObject& starsObj = scene->CreateObject("Stars");
    auto& stars = starsObj.AddComponent<StarsProgress>();
    field->Stars = stars;
    auto p = AddProfile(1);
    p->FirstStarScore = 30;
    p->SecondStarScore = 60;
    p->ThirdStarScore = 90;
    for (int c = 0; c < 4; ++c) {
        p->SetBall(c, 0, BallType::Simple);
        p->SetColor(c, 0, c % 2 ? BallColor::Red : BallColor::Blue);
    }
    Balls::Mode = GameMode::Levels;
    field->CurrLevelProfile = p;
    std::vector<int> counts;
    gun->BallsCountChanged.Add([&](int n) { counts.push_back(n); }, this);
    EXPECT_TRUE(field->LoadLevel());
    gun->BallsCountChanged.RemoveOwner(this);
    EXPECT_TRUE(Balls::Playing);
    EXPECT_FALSE(Balls::Loading);
    EXPECT_FALSE(field->LoadLevel());
    EXPECT_EQ(field->AllBalls().size(), 4u);
    EXPECT_TRUE(starsObj.ActiveSelf());
    EXPECT_EQ(stars.starScore3, 90);
    EXPECT_EQ(gun->Moves(), 14);
    // Listeners heard the count: set by the build, then up and down once.
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts.back(), 14);
    EXPECT_FALSE(Balls::Active);
    Frames(2);
    EXPECT_TRUE(Balls::Active);
}

TEST_F(GenerationWorld, EndlessStartResumesTheSavedFieldUnlessAFreshOneIsAsked) {
    Balls::Mode = GameMode::Endless;
    ASSERT_TRUE(field->LoadLevel());
    const std::size_t count = field->AllBalls().size();
    ASSERT_EQ(count, 48u);
    std::vector<engine::Vec2> before;
    for (const auto& b : field->AllBalls()) before.push_back(b->Pos());
    Balls::SetScore(70);
    field->SaveBalls();
    EXPECT_EQ(gun->Row().size() + (gun->BallForShot() ? 1u : 0u), 7u);

    Balls::Playing = false;
    ASSERT_TRUE(field->LoadLevel());
    ASSERT_EQ(field->AllBalls().size(), count);
    for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(field->AllBalls()[k]->Pos(), before[k]);
    EXPECT_EQ(Balls::Score(), 70);
    EXPECT_EQ(field->StaticBalls().size(), 10u);
    EXPECT_EQ(field->ComboNum, 0);

    Balls::Playing = false;
    field->CreateNewRandomBalls = true;
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_FALSE(field->CreateNewRandomBalls);
    EXPECT_EQ(Balls::Score(), 0);
}

TEST_F(GenerationWorld, AdventureStartResumesItsLevelOrDrawsANewOne) {
    for (int n = 1; n <= 3; ++n) {
        auto p = AddProfile(n);
        p->ColorGrouping = ColorGrouping::NoChain;
        // Red balls held by a holder, as every level's balls hang from one.
        p->SetBall(0, 0, BallType::Anchor);
        for (int c = 0; c <= n; ++c) {
            p->SetBall(c, 1, BallType::Simple);
            p->SetColor(c, 1, BallColor::Red);
        }
    }
    Balls::Mode = GameMode::Adventure;
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_EQ(field->CurrAdventureLevelNum(), 1);
    EXPECT_EQ(ui->Gameplay->LastLevelNum, 1);
    const std::size_t count = field->AllBalls().size();

    Balls::Playing = false;
    GameData::SetCurrAdventureLevelNum(4);
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_EQ(field->AllBalls().size(), count);
    EXPECT_EQ(field->CurrAdventureLevelNum(), 4);
    EXPECT_EQ(ui->Gameplay->LastLevelNum, 4);
    EXPECT_EQ(GameData::StartsCount(), 1);

    Balls::Playing = false;
    field->CreateNewAdventureBalls = true;
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_FALSE(field->CreateNewAdventureBalls);
    EXPECT_EQ(field->CurrAdventureLevelNum(), 1);
    EXPECT_EQ(GameData::StartsCount(), 2);
    EXPECT_EQ(GameData::CurrAdventureScore(), 0);
}

TEST_F(GenerationWorld, EndlessFieldHangsStillUnderGravity) {
    field->SimpleBallTemplate = BallTemplate<SimpleBall>("HangingBall", 1.0f);
    field->InitDictionary();
    field->CreateRandomBalls(9, 5);
    std::vector<engine::Vec2> start;
    for (const auto& b : field->AllBalls()) start.push_back(b->Pos());
    Seconds(3.0);
    for (std::size_t k = 0; k < start.size(); ++k) {
        const engine::Vec2 p = field->AllBalls()[k]->Pos();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        EXPECT_LT(engine::Vec2::Distance(p, start[k]), 0.1f);
    }
}

TEST_F(GenerationWorld, SuccessiveTopLinesHoldTheFieldAsTheTopRises) {
    field->SimpleBallTemplate = BallTemplate<SimpleBall>("HangingBall", 1.0f);
    field->InitDictionary();
    Balls::Mode = GameMode::Endless;
    field->CreateRandomBalls(9, 3);
    engine::Transform& top = field->TopWall->GetTransform();
    for (int refill = 0; refill < 4; ++refill) {
        std::vector<engine::Ref<Ball>> previous = field->StaticBalls();
        field->CreateNewLine();
        // The camera rig, and the top wall with it, step up one unit per refill.
        top.SetPosition(top.Position() + engine::Vec3{0, 1, 0});
        std::vector<engine::Vec2> at;
        for (const auto& b : field->AllBalls()) at.push_back(b->Pos());
        Seconds(1.0);
        float m = 0;
        for (std::size_t k = 0; k < at.size(); ++k)
            m = std::max(m, engine::Vec2::Distance(at[k], field->AllBalls()[k]->Pos()));
        // Each line a honeycomb row above the last: nothing is pulled into place.
        EXPECT_LT(m, 0.05f) << "refill " << refill;
        for (const auto& b : previous) EXPECT_NE(b->GetBaseBall(), nullptr) << "refill " << refill;
    }
    for (const auto& b : field->AllBalls()) {
        ASSERT_TRUE(std::isfinite(b->Pos().y));
        EXPECT_NE(b->GetBaseBall(), nullptr);
    }
}

// Every new top line interleaves with the fixed line below it, from the first refill on,
// whatever the parity of the field's row count: the game ships an even one. A line stacked on
// a line of its own parity stands straight above it, each ball held by a single joint.
class RefillOfRows : public GenerationWorld, public ::testing::WithParamInterface<int> {};

TEST_P(RefillOfRows, EveryNewLineInterleavesWithTheLineBelow) {
    const scene_values::Field shipped;
    const int rows = GetParam();
    Balls::Mode = GameMode::Endless;
    field->CreateRandomBalls(shipped.endlessCols, rows);
    engine::Transform& top = field->TopWall->GetTransform();
    for (int refill = 0; refill < 3; ++refill) {
        SCOPED_TRACE(refill);
        const std::vector<engine::Ref<Ball>> below = field->StaticBalls();
        ASSERT_FALSE(below.empty());
        field->CreateNewLine();
        top.SetPosition(top.Position() + engine::Vec3{0, 1, 0});
        const std::vector<engine::Ref<Ball>>& line = field->StaticBalls();
        EXPECT_NE(line.size(), below.size()) << "two lines of one length stack";
        EXPECT_EQ(Balls::OddLine(), static_cast<int>(line.size()) == shipped.endlessCols + 1);
        for (const auto& b : line) {
            int joints = 0;
            float nearest = 10;
            for (const auto& n : below) {
                if (b->Joints.ContainsKey(n.Get())) ++joints;
                nearest = std::min(nearest, std::fabs(n->Pos().x - b->Pos().x));
            }
            EXPECT_NEAR(nearest, 0.5f, 1e-3f) << "a ball straight above one of the line below";
            // Inside a line a ball rests on two; only an end ball of a long line on one.
            const bool end = line.size() > below.size() && (b == line.front() || b == line.back());
            EXPECT_EQ(joints, end ? 1 : 2) << "at x " << b->Pos().x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedAndOthers, RefillOfRows,
                         ::testing::Values(scene_values::Field{}.endlessRows, 5, 4, 1));

TEST_F(GenerationWorld, SameSeedBuildsTheSameField) {
    auto build = [this] {
        field->DestroyBalls();
        Frame();
        engine::Random::InitState(99);
        field->CreateRandomBalls(9, 5);
        Balls::Mode = GameMode::Endless;
        field->CreateNewLine();
        std::vector<std::pair<BallColor, engine::Vec2>> out;
        for (const auto& b : field->AllBalls()) out.emplace_back(b->BallColor(), b->Pos());
        return out;
    };
    const auto first = build();
    const auto second = build();
    EXPECT_EQ(first.size(), 48u + 9u);
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace field_test
