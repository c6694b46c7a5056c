// Saved fields: the record's file form, what a save holds, restoring in each mode, and the
// refusal of damaged, truncated, foreign and misplaced files.
#include "engine/base/log.h"
#include "core/game_files.h"
#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_writer.h"
#include "field/save_system.h"
#include "levels/game_manager.h"
#include "scene/values.h"
#include "tests/field/field_fixture.h"

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace field_test {
namespace {

namespace nrbf = engine::nrbf;
namespace names = Tundrix_Engine::files;

using SaveWorld = FieldWorld;

std::string S(std::string_view v) {
    return std::string(v);
}

// Five slots, the third and the last of them empty, so a round trip has to keep a gap between
// balls as well as one at the end. The filled slots mix fixed and loose balls, negative and
// fractional coordinates, and a slider that has no colour.
BallsData Sample() {
    BallsData d;
    d.RowNum = 3;
    d.Score = 1234;
    d.Balls.push_back(BallData{BallType::Simple, BallColor::Red, {-4.5f, 8.5f}, true});
    d.Balls.push_back(BallData{BallType::Slider, BallColor::None, {0.25f, -1.75f}, false});
    d.Balls.emplace_back();
    d.Balls.push_back(BallData{BallType::Detonator, BallColor::Violet, {1e-3f, 2}, false});
    d.Balls.emplace_back();
    return d;
}

// A saved field built member by member, so a test can damage exactly one thing.
struct RecordShape {
    std::string rootClass = S(names::kBallsDataType);
    std::string library = S(names::kLibrary);
    // Kind and colour are plain integers here, not enum values, so a case can store a number such
    // as 99 or -1 that names no kind.
    std::int32_t type = 1;
    std::int32_t color = 5;
    // A vector rather than a pair, so a case can write one or three coordinates.
    std::vector<float> pos = {1, 2};
    std::int32_t rowNum = 0;
    std::int32_t score = 0;
    // Writes the same score as a float member instead of an Int32, leaving the member's type as
    // the only difference.
    bool scoreAsSingle = false;
};

// Assembles the object graph directly with the NRBF writer instead of going through
// SaveSystem::Encode. That way it can produce records a BallsData could not express, such as a
// position with three coordinates or a root of another class.
std::vector<std::uint8_t> Build(const RecordShape& shape) {
    nrbf::Graph g;
    // The array has a single slot, filled further down once the ball object has its members.
    nrbf::ArrayObject& balls = g.NewClassArray(S(names::kBallDataType), shape.library, 1);
    nrbf::ClassObject& o = g.NewObject(S(names::kBallDataType), shape.library);
    o.AddObject(S(names::kType), g.NewEnum(S(names::kBallTypeType), shape.library,
                                           nrbf::Primitive::Int32(shape.type)))
        .AddObject(S(names::kColor), g.NewEnum(S(names::kBallColorType), shape.library,
                                               nrbf::Primitive::Int32(shape.color)))
        .AddArray(S(names::kPos), g.NewSingleArray(shape.pos))
        .AddBool(S(names::kAnchored), false);
    balls.Set(0, o);
    nrbf::ClassObject& root = g.NewObject(shape.rootClass, shape.library);
    root.AddArray(S(names::kBalls), balls).AddInt32(S(names::kRowNum), shape.rowNum);
    if (shape.scoreAsSingle) {
        root.AddSingle(S(names::kScore), static_cast<float>(shape.score));
    } else {
        root.AddInt32(S(names::kScore), shape.score);
    }
    g.SetRoot(root);
    auto bytes = nrbf::NrbfWriter().Write(g);
    // A writer failure is reported here because the empty result alone would hide it: Decode
    // refuses an empty stream too, so a damage case would seem to pass without its damage ever
    // being tried.
    EXPECT_TRUE(bytes.Ok()) << bytes.Error();
    return bytes.Ok() ? *bytes : std::vector<std::uint8_t>{};
}

// `count` plain balls: all on one spot, or one unit apart in rows of twelve.
BallsData ManyBalls(std::size_t count, bool oneSpot) {
    BallsData d;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = oneSpot ? 0.0f : static_cast<float>(i % 12) - 5.5f;
        const float y = oneSpot ? 0.0f : 6.0f - static_cast<float>(i / 12);
        d.Balls.push_back(BallData{BallType::Simple, BallColor::Red, {x, y}, false});
    }
    return d;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Truncating lets a loop reuse one path without the tail of a longer earlier file surviving.
    // The stream closes on return, so the bytes are in the file before the caller loads it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty vector, so callers that need the file to exist must check for
// that themselves.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---------------------------------------------------------------- the record

TEST(SaveRecord, EncodesAndDecodesEveryMemberAndEmptySlot) {
    const BallsData d = Sample();
    const std::vector<std::uint8_t> bytes = SaveSystem::Encode(d);
    ASSERT_FALSE(bytes.empty());
    std::optional<BallsData> back = SaveSystem::Decode(bytes);
    ASSERT_TRUE(back.has_value());
    // Compares the optional slots as well, so an empty slot that came back filled, dropped or
    // moved would fail here.
    EXPECT_EQ(*back, d);
    // The same record always gives the same bytes.
    EXPECT_EQ(SaveSystem::Encode(*back), bytes);
}

TEST(SaveRecord, RefusesDamagedAndForeignStreams) {
    const std::vector<std::uint8_t> good = SaveSystem::Encode(Sample());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {good.begin(), good.begin() + 1}},
        {"header only", {good.begin(), good.begin() + 17}},
        {"half", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
        {"all but the end", {good.begin(), good.end() - 1}},
        {"trailing byte", good},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"zeros", std::vector<std::uint8_t>(64, 0)},
        {"kind 99", Build({.type = 99})},
        {"kind -1", Build({.type = -1})},
        {"colour 9", Build({.color = 9})},
        {"one coordinate", Build({.pos = {1}})},
        {"three coordinates", Build({.pos = {1, 2, 3}})},
        {"not a number", Build({.pos = {std::numeric_limits<float>::quiet_NaN(), 0}})},
        {"infinite", Build({.pos = {0, std::numeric_limits<float>::infinity()}})},
        {"negative row", Build({.rowNum = -1})},
        {"negative score", Build({.score = -5})},
        {"score of another type", Build({.scoreAsSingle = true})},
        {"another record", Build({.rootClass = S(names::kLevelDataType)})},
        {"another library",
         Build({.library = "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"})},
        // Well formed, but no game makes them, and restoring them would take minutes a frame.
        {"more balls than a field holds", SaveSystem::Encode(ManyBalls(481, false))},
        {"two balls on one spot", [] {
             BallsData d = ManyBalls(40, false);
             d.Balls[25]->Pos = {d.Balls[3]->Pos[0] + 0.2f, d.Balls[3]->Pos[1] - 0.3f};
             return SaveSystem::Encode(d);
         }()},
    };
    cases[5].bytes.push_back(0);
    for (std::size_t flip = 20; flip < good.size(); flip += 23) {
        std::vector<std::uint8_t> b = good;
        b[flip] ^= 0xFF;
        // A flipped byte may land in a value and still read back: then it must read as a field.
        std::optional<BallsData> r = SaveSystem::Decode(b);
        if (r) {
            for (const auto& e : r->Balls) {
                if (!e) continue;
                EXPECT_TRUE(std::isfinite(e->Pos[0]) && std::isfinite(e->Pos[1]));
                EXPECT_TRUE(BallTypeFromNumber(static_cast<std::int32_t>(e->Type)).has_value());
            }
        }
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        engine::LogCapture log;
        EXPECT_FALSE(SaveSystem::Decode(k.bytes).has_value());
        EXPECT_TRUE(log.Contains("[SaveSystem]"));
    }
}

// ---------------------------------------------------------------- saving

TEST_F(SaveWorld, SaveOmitsABallInFlightAndLeavesItsSlotEmptyAtTheEnd) {
    Ball& a = Make({5, 0}, BallColor::Red);
    Ball& flying = Make({2, 0}, BallColor::Blue);
    Ball& c = Make({6, 0}, BallColor::Green);  // joined to a, which hangs from it
    c.ConnectedWithBase = true;
    flying.SetMoving(true);
    rig->SetPosFromRow(2);
    Balls::SetScore(55);
    field->SaveBalls();
    EXPECT_EQ(Journal::Count("field_saved"), 1);

    std::optional<BallsData> d = SaveSystem::LoadBalls(GameMode::Endless);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->Balls.size(), 3u);
    ASSERT_TRUE(d->Balls[0] && d->Balls[1]);
    EXPECT_FALSE(d->Balls[2]);
    EXPECT_EQ(*d->Balls[0],
              (BallData{BallType::Simple, BallColor::Red, {a.Pos().x, a.Pos().y}, false}));
    EXPECT_EQ(*d->Balls[1], (BallData{BallType::Simple, BallColor::Green, {6, 0}, true}));
    EXPECT_EQ(d->RowNum, 2);
    EXPECT_EQ(d->Score, 55);
    EXPECT_EQ(SaveSystem::GetPath(GameMode::Endless), home + "/balls_Endless");
    EXPECT_TRUE(std::filesystem::exists(home + "/balls_Endless"));
    EXPECT_FALSE(std::filesystem::exists(home + "/balls_Adventure"));
}

// Only the field is saved: its bases and the balls that hang from them. A ball that fell
// loose or is being destroyed came back at every start, to fall, or burst, and score again.
// The shipped Endless field, its lowest row cut loose, one ball bursting.
TEST_F(SaveWorld, OnlyBallsThatHangFromABaseAreSaved) {
    field->SimpleBallTemplate = BallTemplate<SimpleBall>("HangingBall", 1.0f);
    field->InitDictionary();
    const scene_values::Field shipped;
    Balls::Mode = GameMode::Endless;
    field->CreateRandomBalls(shipped.endlessCols, shipped.endlessRows);
    Frame();
    std::vector<engine::Ref<Ball>> all = field->AllBalls();
    const float lowest = all.back()->Pos().y;
    int cut = 0;
    for (const auto& b : all) {
        if (std::fabs(b->Pos().y - lowest) < 0.2f) {
            b->ClearJoints();
            ++cut;
        }
    }
    ASSERT_GT(cut, 5);
    Ball& bursting = *all[static_cast<std::size_t>(shipped.endlessCols + 5)];  // second row
    bursting.ScoreAdded = true;
    bursting.Kill(1.0f);
    ASSERT_TRUE(bursting.Destroying());
    Balls::SetScore(40);
    field->SaveBalls();

    std::optional<BallsData> d = SaveSystem::LoadBalls(GameMode::Endless);
    ASSERT_TRUE(d.has_value());
    std::size_t kept = 0;
    for (const auto& e : d->Balls) {
        if (!e) continue;
        ++kept;
        EXPECT_GT(e->Pos[1], lowest + 0.5f) << "a falling ball was saved";
        EXPECT_FALSE(e->Pos[0] == bursting.Pos().x && e->Pos[1] == bursting.Pos().y)
            << "the bursting ball was saved";
    }
    EXPECT_EQ(kept, all.size() - static_cast<std::size_t>(cut) - 1);

    // Restored, the field hangs still and nothing scores.
    field->DestroyBalls();
    Frame();
    ASSERT_TRUE(field->CreateBallsFromData(GameMode::Endless));
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(field->AllBalls().size(), kept);
    Seconds(3.0);
    EXPECT_EQ(Balls::Score(), 40);
    EXPECT_EQ(field->AllBalls().size(), kept);
    for (const auto& b : field->AllBalls()) EXPECT_NE(b->GetBaseBall(), nullptr);
}

// The field holds a ball, so the mode is what stops the save and not an empty field. Both the file
// and the journal entry must be absent.
TEST_F(SaveWorld, CampaignFieldsAreNeverSaved) {
    Make({0, 0}, BallColor::Red);
    Balls::Mode = GameMode::Levels;
    field->SaveBalls();
    EXPECT_FALSE(std::filesystem::exists(home + "/balls_Levels"));
    EXPECT_EQ(Journal::Count("field_saved"), 0);
}

// Makes a real write fail: a small field is saved, the field grows, and the process file size
// limit is lowered to the old file's length before saving again.
TEST_F(SaveWorld, FailedWriteKeepsThePreviousSave) {
    field->CreateRandomBalls(4, 2);  // saved at once
    const std::vector<std::uint8_t> before = ReadBytes(home + "/balls_Endless");
    ASSERT_FALSE(before.empty());
    // Sixty extra balls make the next record longer than the file on disk, which the limit below
    // relies on.
    for (int k = 0; k < 60; ++k)
        Make({static_cast<float>(k % 10) * 2.0f, -5.0f - static_cast<float>(k / 10) * 2.0f},
             BallColor::Blue);

    // Files may not grow past the old save's size: the new, longer one cannot be written.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit returns an error. The signal's default action
    // would end the test process instead.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again afterwards.
    small.rlim_cur = static_cast<rlim_t>(before.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    field->SaveBalls();
    // The limit and the signal handler belong to the whole process, so both are put back before
    // any check runs and before later tests write files.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(log.Contains("previous save is kept"));
    EXPECT_EQ(ReadBytes(home + "/balls_Endless"), before);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(home))
        files += e.is_regular_file() ? 1u : 0u;
    EXPECT_EQ(files, 1u);  // no temporary left behind
    // And it still restores.
    field->DestroyBalls();
    Frame();
    EXPECT_TRUE(field->CreateBallsFromData(GameMode::Endless));
    // Width 4 with two rows gives 5 + 4 = 9 balls. The sixty added later never reached the file.
    EXPECT_EQ(field->AllBalls().size(), 9u);
}

// ---------------------------------------------------------------- restoring

TEST_F(SaveWorld, EndlessRestoreGivesTheTopLineItsFixedState) {
    // Width 5 with three rows gives lines of 6, 5 and 6 balls, which is where the six fixed balls
    // expected below come from.
    field->CreateRandomBalls(5, 3);
    // Positions and colours are copied out as values because the balls themselves are destroyed
    // before the comparison.
    std::vector<std::pair<engine::Vec2, BallColor>> saved;
    for (const auto& b : field->AllBalls()) saved.emplace_back(b->Pos(), b->BallColor());
    field->DestroyBalls();
    Frame();
    ASSERT_TRUE(field->CreateBallsFromData(GameMode::Endless));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);  // the level start sets it back
    ASSERT_EQ(field->AllBalls().size(), saved.size());
    // Compares index by index: a restore must keep the order of the list as well as its contents.
    for (std::size_t k = 0; k < saved.size(); ++k) {
        EXPECT_EQ(field->AllBalls()[k]->Pos(), saved[k].first);
        EXPECT_EQ(field->AllBalls()[k]->BallColor(), saved[k].second);
    }
    ASSERT_EQ(field->StaticBalls().size(), 6u);
    for (const auto& b : field->StaticBalls())
        EXPECT_TRUE(b->IsKinematic() && b->ConnectedWithBase);
    // The restored balls are joined again as they were placed.
    EXPECT_NE(field->AllBalls().back()->GetBaseBall(), nullptr);
}

// The record is written by hand so that its first ball carries the fixed flag, which an Endless
// restore would honour.
TEST_F(SaveWorld, AdventureRestoreIgnoresTheFixedFlagAndShowsTheLevel) {
    BallsData d;
    d.Score = 90;
    d.RowNum = 0;
    d.Balls.push_back(BallData{BallType::Simple, BallColor::Red, {0, 3}, true});
    d.Balls.push_back(BallData{BallType::Simple, BallColor::Blue, {1, 3}, false});
    WriteBytes(home + "/balls_Adventure", SaveSystem::Encode(d));
    // The level number is not part of the record. It comes from GameData, so it is set before the
    // restore that shows it.
    GameData::SetCurrAdventureLevelNum(6);
    Balls::Mode = GameMode::Adventure;
    ASSERT_TRUE(field->CreateBallsFromData(GameMode::Adventure));
    ASSERT_EQ(field->AllBalls().size(), 2u);
    EXPECT_FALSE(field->AllBalls()[0]->ConnectedWithBase);
    EXPECT_FALSE(field->AllBalls()[0]->IsKinematic());
    EXPECT_TRUE(field->StaticBalls().empty());
    EXPECT_EQ(Balls::Score(), 90);
    EXPECT_EQ(ui->Gameplay->LastLevelNum, 6);
    // The two balls were saved one unit apart, and placing them is enough to join them; the record
    // holds no joints.
    EXPECT_TRUE(Joined(*field->AllBalls()[0], *field->AllBalls()[1]));
}

// A rocket ball has no template (it is never made in the field): one named by a saved field is
// left out with a log line, and every other ball of the field comes back.
TEST_F(SaveWorld, ARocketInASavedFieldIsLeftOutAndTheRestComesBack) {
    BallsData d;
    d.Score = 70;
    d.Balls.push_back(BallData{BallType::Simple, BallColor::Red, {0, 3}, true});
    d.Balls.push_back(BallData{BallType::Rocket, BallColor::Green, {1, 3}, false});
    d.Balls.push_back(BallData{BallType::Simple, BallColor::Blue, {2, 3}, false});
    WriteBytes(home + "/balls_Endless", SaveSystem::Encode(d));
    engine::LogCapture log;
    ASSERT_TRUE(field->CreateBallsFromData(GameMode::Endless));
    ASSERT_EQ(field->AllBalls().size(), 2u);
    EXPECT_EQ(field->AllBalls()[0]->BallColor(), BallColor::Red);
    EXPECT_EQ(field->AllBalls()[1]->BallColor(), BallColor::Blue);
    EXPECT_EQ(field->AllBalls()[1]->Pos(), (engine::Vec2{2, 3}));
    EXPECT_EQ(Balls::Score(), 70);
    EXPECT_TRUE(log.Contains("Rocket"));
}

TEST_F(SaveWorld, RestoredSlidersGetOneRailPerRowAndNoneAtZeroFirst) {
    BallsData d;
    d.Balls.push_back(
        BallData{BallType::Slider, BallColor::None, {-3, 0}, false});  // y 0 first: no rail
    d.Balls.push_back(BallData{BallType::Slider, BallColor::None, {-1, 0}, false});
    d.Balls.push_back(BallData{BallType::Slider, BallColor::None, {-3, 2}, false});
    d.Balls.push_back(BallData{BallType::Slider, BallColor::None, {0, 2}, false});
    d.Balls.push_back(BallData{BallType::Simple, BallColor::Red, {3, 2}, false});
    d.Balls.push_back(BallData{BallType::Slider, BallColor::None, {2, 4}, false});
    WriteBytes(home + "/balls_Endless", SaveSystem::Encode(d));
    ASSERT_TRUE(field->CreateBallsFromData(GameMode::Endless));
    // Traced through the list: the two sliders at y 0 give no rail, the two at y 2 share one, the
    // simple ball adds none, and the slider at y 4 brings the second.
    EXPECT_EQ(field->SliderCount(), 2u);
}

TEST_F(SaveWorld, ShotInFlightIsNotRestored) {
    Balls::Mode = GameMode::Endless;
    // The game manager (made on first use) opens the start screen on its first frame, which
    // clears the field: let that happen before the level loads.
    ASSERT_NE(GameManager::i(), nullptr);
    Frames(1);
    ASSERT_TRUE(field->LoadLevel());
    Frames(20);
    // Counted before the shot joins the list, so it is the size the restored field must have.
    const std::size_t fieldCount = field->AllBalls().size();
    Ball* shot = gun->BallForShot();
    ASSERT_NE(shot, nullptr);
    shot->Shot(engine::Vec2{0, 10});
    // Puts the moving ball in the field's list, so the save has to deal with it: the record gets
    // one slot more than the resting balls, and that slot is empty.
    field->AddBall(*shot);
    field->SaveBalls();
    std::optional<BallsData> d = SaveSystem::LoadBalls(GameMode::Endless);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->Balls.size(), fieldCount + 1);
    EXPECT_FALSE(d->Balls.back());

    // LoadLevel returns false while a level is being played, so the flag is cleared to start again
    // within one test.
    Balls::Playing = false;
    ASSERT_TRUE(field->LoadLevel());
    EXPECT_EQ(field->AllBalls().size(), fieldCount);
}

// Score, row and combo start away from zero, so a restore that reset them before finding out there
// is no file would show up here.
TEST_F(SaveWorld, WithoutAFileNothingButTimeAndComboChange) {
    Make({0, 0}, BallColor::Red);
    Balls::SetScore(40);
    rig->SetPosFromRow(3);
    field->ComboNum = 5;
    EXPECT_FALSE(field->CreateBallsFromData(GameMode::Endless));
    EXPECT_EQ(field->ComboNum, 0);
    // Time is stopped even though the restore failed, so whoever calls it has to set the scale
    // again in both outcomes.
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(Balls::Score(), 40);
    EXPECT_EQ(rig->CurrRowNum(), 3);
    EXPECT_EQ(field->AllBalls().size(), 1u);
}

TEST_F(SaveWorld, UnusableFilesStartAFreshField) {
    const std::vector<std::uint8_t> good = SaveSystem::Encode(Sample());
    BallsData empty;
    BallsData holes;
    holes.Balls.resize(4);
    BallsData unbuildable;
    unbuildable.Balls.push_back(BallData{BallType::Rocket, BallColor::Red, {0, 0}, false});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 3)}},
        {"garbage", std::vector<std::uint8_t>(300, 0xA5)},
        {"no balls", SaveSystem::Encode(empty)},
        {"only empty slots", SaveSystem::Encode(holes)},
        {"kinds this build cannot make", SaveSystem::Encode(unbuildable)},
        // Each restored ball joins every ball in reach: a thousand on one spot once cost
        // minutes a frame at every start of the mode.
        {"a thousand balls on one spot", SaveSystem::Encode(ManyBalls(1000, true))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteBytes(home + "/balls_Endless", k.bytes);
        Balls::Playing = false;
        Balls::Mode = GameMode::Endless;
        ASSERT_TRUE(field->LoadLevel());
        // A fresh honeycomb, saved over the unusable file.
        EXPECT_EQ(field->AllBalls().size(), 48u);
        EXPECT_EQ(field->StaticBalls().size(), 10u);
        EXPECT_TRUE(SaveSystem::LoadBalls(GameMode::Endless).has_value());
    }
}

TEST_F(SaveWorld, FilesAreReadOnlyFromTheGamesOwnFolder) {
    // A save file that is a link to a file elsewhere is not followed.
    const std::string outside = MakeHome();
    WriteBytes(outside + "/elsewhere", SaveSystem::Encode(Sample()));
    std::filesystem::create_symlink(outside + "/elsewhere", home + "/balls_Endless");
    engine::LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadBalls(GameMode::Endless).has_value());
    EXPECT_GT(log.Lines(), 0);

    // A link that leads nowhere is refused as well, with a word, and saving does not create
    // its target.
    std::filesystem::remove(home + "/balls_Endless");
    std::filesystem::create_symlink(outside + "/made-by-the-game", home + "/balls_Endless");
    {
        engine::LogCapture dangling;
        EXPECT_FALSE(SaveSystem::LoadBalls(GameMode::Endless).has_value());
        EXPECT_TRUE(dangling.Contains("link")) << "a dangling link is refused without a word";
        Make({0, 0}, BallColor::Red);
        Balls::Mode = GameMode::Endless;
        field->SaveBalls();
        EXPECT_FALSE(std::filesystem::exists(outside + "/made-by-the-game"));
    }
    std::filesystem::remove_all(outside);

    // A file far larger than any field is not read at all.
    std::filesystem::remove(home + "/balls_Endless");
    WriteBytes(home + "/balls_Endless", std::vector<std::uint8_t>((std::size_t{1} << 20) + 1, 0));
    EXPECT_FALSE(SaveSystem::LoadBalls(GameMode::Endless).has_value());
    // And a mode that is not one names no file.
    EXPECT_FALSE(SaveSystem::LoadBalls(static_cast<GameMode>(7)).has_value());
}

}  // namespace
}  // namespace field_test
