// The level file record: its stream form, its stability, and every kind of foreign or damaged
// input it must refuse without crashing.
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "core/game_files.h"
#include "engine/serialization/nrbf_model.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"
#include "levels/level.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Tundrix_Engine {
namespace {

namespace nrbf = engine::nrbf;
namespace names = Tundrix_Engine::files;

// A string_view does not turn into a std::string by itself, so names passed where a string is
// needed go through this.
std::string S(std::string_view v) {
    return std::string(v);
}

// A record that uses the whole value range. Ball kinds run through 0 to 31, and because 7 and 9
// share no factor the colours run through 0 to 8: cell 10 gets kind 10 and colour 70 % 9 = 7.
// Shifted and AntimagnetFloor differ, so swapping them would be noticed.
LevelData Sample() {
    LevelData d;
    d.FirstStarScore = 450;
    d.SecondStarScore = 600;
    d.ThirdStarScore = -750;  // the record carries any Int32; judging scores is the tool's job
    d.Foldout = true;
    d.Shifted = true;
    d.AntimagnetFloor = false;
    d.ColorGrouping = ColorGrouping::NoChain;
    d.Balls.resize(240);
    d.Colors.resize(240);
    for (std::size_t i = 0; i < 240; ++i) {
        d.Balls[i] = static_cast<BallType>(i % 32);
        d.Colors[i] = static_cast<BallColor>((i * 7) % 9);
    }
    return d;
}

// Compares member by member, so that a failure names the member that differs.
void ExpectEqual(const LevelData& a, const LevelData& b) {
    EXPECT_EQ(a.FirstStarScore, b.FirstStarScore);
    EXPECT_EQ(a.SecondStarScore, b.SecondStarScore);
    EXPECT_EQ(a.ThirdStarScore, b.ThirdStarScore);
    EXPECT_EQ(a.Foldout, b.Foldout);
    EXPECT_EQ(a.Balls, b.Balls);
    EXPECT_EQ(a.Colors, b.Colors);
    EXPECT_EQ(a.Shifted, b.Shifted);
    EXPECT_EQ(a.AntimagnetFloor, b.AntimagnetFloor);
    EXPECT_EQ(a.ColorGrouping, b.ColorGrouping);
}

TEST(LevelDataRecord, RoundTripsEveryMember) {
    const LevelData d = Sample();
    std::optional<LevelData> back = LevelData::Decode(LevelData::Encode(d));
    ASSERT_TRUE(back);
    ExpectEqual(*back, d);
}

TEST(LevelDataRecord, SameRecordSameBytes) {
    const std::vector<std::uint8_t> a = LevelData::Encode(Sample());
    // Encoding two separately built but equal records must not bring in anything that varies
    // between runs of Encode, such as memory order or leftover bytes.
    EXPECT_EQ(LevelData::Encode(Sample()), a);
    // A file read and written again is unchanged, so regenerated level files never drift.
    std::optional<LevelData> back = LevelData::Decode(a);
    ASSERT_TRUE(back);
    EXPECT_EQ(LevelData::Encode(*back), a);
}

TEST(LevelDataRecord, ShortGridsAreWrittenAsFullEmptyGrids) {
    LevelData d;
    // One cell instead of 240. Encode has to fill in the rest with None, since Decode refuses a
    // grid of any other size.
    d.Balls = {BallType::Simple};
    std::optional<LevelData> back = LevelData::Decode(LevelData::Encode(d));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Balls.size(), 240u);
    ASSERT_EQ(back->Colors.size(), 240u);
    EXPECT_EQ(back->Balls[0], BallType::Simple);
    EXPECT_EQ(back->Balls[1], BallType::None);
}

// The stream is one LevelData class record with its members in the file order and the two
// grids as typed arrays of the enum types, as any reader of the format expects.
TEST(LevelDataRecord, StreamHoldsOneLevelDataGraph) {
    const std::vector<std::uint8_t> bytes = LevelData::Encode(Sample());
    // Uses the general reader instead of Decode, because a layout mistake shared by Encode and
    // Decode would still pass a round trip.
    const nrbf::NrbfReader reader(names::FileLimits(), names::FileAllowList());
    nrbf::Result<nrbf::Graph> graph = reader.Read(bytes);
    ASSERT_TRUE(graph) << graph.Error();
    // root refers into the graph, so graph has to stay alive for the rest of the test.
    const nrbf::ClassObject& root = *graph->Root();
    EXPECT_EQ(root.ClassName(), "Tundrix_Engine.LevelData");
    EXPECT_EQ(root.Library(), names::kLibrary);

    // The list is in stream order and is compared by index below, so moving a member fails even
    // when its name and type are right.
    const std::vector<std::pair<std::string, nrbf::MemberType>> expected = {
        {"FirstStarScore", nrbf::MemberType::ForPrimitive(nrbf::PrimitiveType::Int32)},
        {"SecondStarScore", nrbf::MemberType::ForPrimitive(nrbf::PrimitiveType::Int32)},
        {"ThirdStarScore", nrbf::MemberType::ForPrimitive(nrbf::PrimitiveType::Int32)},
        {"Foldout", nrbf::MemberType::ForPrimitive(nrbf::PrimitiveType::Boolean)},
        {"Balls", nrbf::MemberType::ForClass("Tundrix_Engine.BallType[]", S(names::kLibrary))},
        {"Colors", nrbf::MemberType::ForClass("Tundrix_Engine.BallColor[]", S(names::kLibrary))},
        {"Shifted", nrbf::MemberType::ForPrimitive(nrbf::PrimitiveType::Boolean)},
        {"AntimagnetFloor", nrbf::MemberType::ForPrimitive(nrbf::PrimitiveType::Boolean)},
        {"ColorGrouping",
         nrbf::MemberType::ForClass("Tundrix_Engine.ColorGrouping", S(names::kLibrary))},
    };
    // Must stop the test on a mismatch, because the loop below indexes the root's members by the
    // length of expected.
    ASSERT_EQ(root.MemberCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(root.MemberAt(i).name, expected[i].first);
        EXPECT_EQ(root.MemberAt(i).type, expected[i].second) << root.MemberAt(i).type.Describe();
    }
    for (const char* grid : {"Balls", "Colors"}) {
        SCOPED_TRACE(grid);
        const nrbf::ArrayObject* a = root.Find(grid)->AsArray();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Form(), nrbf::ArrayKind::Class);
        EXPECT_EQ(a->Size(), 240u);
        // The cells are enum objects, not bare numbers, so a cell is read as an object first.
        const nrbf::ClassObject* first = a->At(0).AsObject();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsEnum());
    }
    const nrbf::ClassObject* grouping = root.Find("ColorGrouping")->AsObject();
    ASSERT_NE(grouping, nullptr);
    // An enum's number is stored in its value__ member. Sample uses NoChain, which is 1.
    EXPECT_EQ(grouping->Find("value__")->AsPrimitive()->AsInt32(), 1);
}

// Builds level streams by hand, with one thing changed at a time.
struct Knobs {
    std::string className = S(names::kLevelDataType);
    std::string library = S(names::kLibrary);
    std::size_t cells = 240;
    std::int32_t ballValue = 1;
    std::int32_t colorValue = 5;
    std::int32_t grouping = 0;
    std::string ballEnum = S(names::kBallTypeType);
    bool starAsInt64 = false;
    bool dropShifted = false;
    bool nullColors = false;
};

// Writes the members in the same order as Encode does, using the graph writer directly. This makes
// it possible to produce records that a LevelData could not express, such as a missing member or a
// grid of 239 cells.
std::vector<std::uint8_t> Stream(const Knobs& k) {
    nrbf::Graph g;
    // Makes a grid of k.cells entries that share one number, with a separate enum object for each
    // cell. The element type is a parameter so that one grid can carry the wrong enum.
    const auto enums = [&](const std::string& type, std::int32_t v) -> nrbf::ArrayObject& {
        nrbf::ArrayObject& a = g.NewClassArray(type, k.library, k.cells);
        for (std::size_t i = 0; i < k.cells; ++i) {
            a.Set(i, g.NewEnum(type, k.library, nrbf::Primitive::Int32(v)));
        }
        return a;
    };
    nrbf::ClassObject& root = g.NewObject(k.className, k.library);
    // The name and value stay the same and only the stored type changes, so the reader has to
    // check types as well as names.
    if (k.starAsInt64) {
        root.AddInt64(S(names::kFirstStarScore), 100);
    } else {
        root.AddInt32(S(names::kFirstStarScore), 100);
    }
    root.AddInt32(S(names::kSecondStarScore), 200)
        .AddInt32(S(names::kThirdStarScore), 300)
        .AddBool(S(names::kFoldout), false)
        .AddArray(S(names::kBalls), enums(k.ballEnum, k.ballValue));
    // The null still declares the right array type, which leaves the absent grid as the one thing
    // wrong.
    if (k.nullColors) {
        root.AddNull(S(names::kColors),
                     nrbf::MemberType::ForClass(S(names::kBallColorType) + "[]", k.library));
    } else {
        root.AddArray(S(names::kColors), enums(S(names::kBallColorType), k.colorValue));
    }
    if (!k.dropShifted) root.AddBool(S(names::kShifted), true);
    root.AddBool(S(names::kAntimagnetFloor), false)
        .AddObject(S(names::kColorGrouping), g.NewEnum(S(names::kColorGroupingType), k.library,
                                                       nrbf::Primitive::Int32(k.grouping)));
    // The members hang off this object, so it has to be the root for the reader to find a level at
    // the top of the stream.
    g.SetRoot(root);
    auto bytes = nrbf::NrbfWriter().Write(g);
    // A failed write is reported as a test failure here; the empty result merely lets the caller
    // carry on.
    EXPECT_TRUE(bytes) << bytes.Error();
    return bytes ? bytes.Value() : std::vector<std::uint8_t>{};
}

TEST(LevelDataRecord, HandBuiltStreamOfTheRightShapeIsRead) {
    // Shows that the unchanged defaults are accepted. Without this, the refusals in the next test
    // could come from a mistake in Stream itself.
    std::optional<LevelData> d = LevelData::Decode(Stream(Knobs{}));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Balls, std::vector<BallType>(240, BallType::Simple));
    EXPECT_EQ(d->Colors, std::vector<BallColor>(240, BallColor::Red));
    EXPECT_TRUE(d->Shifted);
}

TEST(LevelDataRecord, ForeignAndImpossibleRecordsAreRefused) {
    struct Case {
        const char* what;
        Knobs knobs;
        const char* logged;
    };
    std::vector<Case> cases;
    // Starts each case from fresh defaults, so changes never add up across cases. The knobs are
    // copied into the list.
    const auto add = [&cases](const char* what, auto change, const char* logged) {
        Knobs k;
        change(k);
        cases.push_back({what, k, logged});
    };
    add(
        "another record class", [](Knobs& k) { k.className = S(names::kBallsDataType); },
        "not a Tundrix_Engine.LevelData");
    add(
        "another library", [](Knobs& k) { k.library = "Other, Version=1.0.0.0"; }, "");
    add(
        "239 cells", [](Knobs& k) { k.cells = 239; }, "239 cells");
    add(
        "241 cells", [](Knobs& k) { k.cells = 241; }, "241 cells");
    // The bad numbers sit just outside the valid ranges: kinds end at 31, colours at 8 and
    // groupings at 2. -1 covers the lower end for kinds.
    add(
        "ball kind 32", [](Knobs& k) { k.ballValue = 32; }, "is not a");
    add(
        "ball kind -1", [](Knobs& k) { k.ballValue = -1; }, "is not a");
    add(
        "colour 9", [](Knobs& k) { k.colorValue = 9; }, "is not a");
    add(
        "grouping 3", [](Knobs& k) { k.grouping = 3; }, "not a grouping");
    add(
        "kinds stored as colours", [](Knobs& k) { k.ballEnum = S(names::kBallColorType); }, "");
    add(
        "a star score of another type", [](Knobs& k) { k.starAsInt64 = true; }, "");
    add(
        "a missing member", [](Knobs& k) { k.dropShifted = true; }, "Shifted");
    add(
        "a null grid", [](Knobs& k) { k.nullColors = true; }, "Colors");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> bytes = Stream(c.knobs);
        // Starts capturing after Stream has run, so the captured text comes from Decode alone.
        engine::LogCapture log;
        EXPECT_FALSE(LevelData::Decode(bytes));
        EXPECT_TRUE(log.Contains("not a level file")) << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
    }
}

TEST(LevelDataRecord, EveryTruncationIsRefused) {
    const std::vector<std::uint8_t> bytes = LevelData::Encode(Sample());
    // Keeps the single-step zones at the two ends, about 96 bytes each, well apart, with a middle
    // left to sample.
    ASSERT_GT(bytes.size(), 1000u);
    engine::LogCapture log;  // keeps the many refusals off the test output
    // Every cut in the header and class records and near the end, and a sample in between
    // (the grid is one element record after another).
    for (std::size_t n = 0; n < bytes.size(); n += (n < 96 || n + 96 > bytes.size()) ? 1u : 11u) {
        const std::vector<std::uint8_t> cut(bytes.begin(),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(LevelData::Decode(cut)) << "a stream cut after " << n << " bytes was read";
    }
    std::vector<std::uint8_t> longer = bytes;
    // A complete record followed by one more byte must also fail, so Decode has to use up its
    // whole input.
    longer.push_back(0);
    EXPECT_FALSE(LevelData::Decode(longer)) << "trailing bytes";
}

// Damage anywhere in a file either gets the file refused or yields a record that is still a
// valid level: full grids of real kinds and colours.
TEST(LevelDataRecord, RandomDamageNeverYieldsAnImpossibleLevel) {
    const std::vector<std::uint8_t> good = LevelData::Encode(Sample());
    // A fixed seed gives the same damage in each run, so a failing trial can be repeated.
    engine::RandomState rng(2024);
    engine::LogCapture log;
    int accepted = 0;
    for (int trial = 0; trial < 400; ++trial) {
        std::vector<std::uint8_t> bytes = good;
        const int flips = rng.Range(1, 4);
        for (int f = 0; f < flips; ++f) {
            // The result is used as an index, which relies on Range leaving out its upper bound.
            // By the same rule, flips is 1 to 3.
            const auto at = static_cast<std::size_t>(rng.Range(0, static_cast<int>(bytes.size())));
            // Keeps the low 8 bits of the draw. The new byte can equal the old one, so a trial may
            // leave the file undamaged.
            bytes[at] = static_cast<std::uint8_t>(rng.NextUInt());
        }
        std::optional<LevelData> d = LevelData::Decode(bytes);
        // A refusal is a good outcome; the checks below are for damage that Decode let through.
        if (!d) continue;
        ++accepted;
        ASSERT_EQ(d->Balls.size(), 240u);
        ASSERT_EQ(d->Colors.size(), 240u);
        for (std::size_t i = 0; i < 240; ++i) {
            // An enum variable can hold a number that has no name, so the number is looked up
            // again instead of trusting the type.
            ASSERT_TRUE(BallTypeFromNumber(static_cast<std::int32_t>(d->Balls[i])));
            ASSERT_TRUE(BallColorFromNumber(static_cast<std::int32_t>(d->Colors[i])));
        }
        ASSERT_TRUE(ColorGroupingFromNumber(static_cast<std::int32_t>(d->ColorGrouping)));
    }
    // Flips inside the value bytes of cells are legal levels; the test must see some of each.
    EXPECT_GT(accepted, 0);
    // With none accepted the checks in the loop would never have run, and with all 400 accepted no
    // damage would have been noticed.
    EXPECT_LT(accepted, 400);
}

}  // namespace
}  // namespace Tundrix_Engine
