// Level profiles: cell addressing, clearing, the level file on disk and the list of levels.
#include "levels/level.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "tests/levels/levels_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace Tundrix_Engine {
namespace {

using levels_test::DataFolder;
using levels_test::TempDir;

// Checks how a Level addresses its cells, how it goes to and from a numbered file, and how Levels
// turns a folder of such files into the campaign list. Tests save a SampleLevel under the current
// data folder, load it into another object and compare the two with ExpectSameStoredValues.
// WriteBytes goes around the level code to plant damaged files, making the parent folder first.
// The data path is global, so it must be set before any file name is formed, and a LogCapture must
// exist before the call whose messages it checks.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A profile with every stored value away from its default.
Level SampleLevel(int num) {
    Level level;
    level.Num = num;
    // Adding the number makes levels tell apart by their scores: level 12 has 322, 432 and 542.
    level.FirstStarScore = 310 + num;
    level.SecondStarScore = 420 + num;
    level.ThirdStarScore = 530 + num;
    level.Foldout = true;
    level.Shifted = true;
    level.AntimagnetFloof = true;
    level.ColorGrouping = ColorGrouping::Random;
    // Only the first four rows are filled, 48 cells of 240. Kinds run from 1 to 31 and colours
    // from 1 to 8, never 0: cell (2, 1) of level 3 gets kind 1 + 6 % 31 = 7 and colour 1 + 7 % 8 =
    // 8. The number shifts the kinds but not the colours.
    for (int c = 0; c < Level::MAX_COLS; ++c) {
        for (int r = 0; r < 4; ++r) {
            level.SetBall(c, r, static_cast<BallType>(1 + (c + r + num) % 31));
            level.SetColor(c, r, static_cast<BallColor>(1 + (c * 3 + r) % 8));
        }
    }
    return level;
}

// Compares what the file holds and leaves out Num, Dimension and BallsCount, which loading does
// not touch. A newly stored field needs a line here and a non-default value in SampleLevel, or its
// loss goes unnoticed.
void ExpectSameStoredValues(const Level& a, const Level& b) {
    EXPECT_EQ(a.FirstStarScore, b.FirstStarScore);
    EXPECT_EQ(a.SecondStarScore, b.SecondStarScore);
    EXPECT_EQ(a.ThirdStarScore, b.ThirdStarScore);
    EXPECT_EQ(a.Foldout, b.Foldout);
    EXPECT_EQ(a.Balls, b.Balls);
    EXPECT_EQ(a.Colors, b.Colors);
    EXPECT_EQ(a.Shifted, b.Shifted);
    EXPECT_EQ(a.AntimagnetFloof, b.AntimagnetFloof);
    EXPECT_EQ(a.ColorGrouping, b.ColorGrouping);
}

TEST(LevelCells, EachColumnsRowsAreContiguous) {
    struct Case {
        int col, row;
        std::size_t element;
    };
    // The element is col * 20 + row: (5, 7) is 107 and (11, 19) is the last, 239. Cell (0, 1)
    // tells this from a row-by-row layout, which would put it at 12.
    for (Case k : {Case{11, 19, 239}, Case{0, 1, 1}, Case{1, 0, 20}, Case{0, 0, 0}, Case{5, 7, 107},
                   Case{11, 0, 220}}) {
        SCOPED_TRACE(testing::Message() << "cell (" << k.col << ", " << k.row << ")");
        Level level;
        level.SetBall(k.col, k.row, BallType::Bomb);
        level.SetColor(k.col, k.row, BallColor::Red);
        EXPECT_EQ(level.Balls[k.element], BallType::Bomb);
        EXPECT_EQ(level.Colors[k.element], BallColor::Red);
        // 239 of the 240 cells still empty means the write touched one cell and no other.
        EXPECT_EQ(std::count(level.Balls.begin(), level.Balls.end(), BallType::None), 239);
        EXPECT_EQ(std::count(level.Colors.begin(), level.Colors.end(), BallColor::None), 239);

        // And reading goes through the same address.
        Level raw;
        // Filled directly, not through the setters, so a wrong address shared by setter and getter
        // cannot cancel itself out.
        raw.Balls[k.element] = BallType::Hammer;
        raw.Colors[k.element] = BallColor::Blue;
        EXPECT_EQ(raw.GetBall(k.col, k.row), BallType::Hammer);
        EXPECT_EQ(raw.GetColor(k.col, k.row), BallColor::Blue);
    }
}

TEST(LevelCells, OutsideTheGridIsLoggedAndIgnored) {
    const Level before = SampleLevel(3);
    // The first four cells lie just past each edge. Column and row need their own checks: (0, 20)
    // would give element 20, which is a valid address but belongs to cell (1, 0). The last pair
    // would overflow an int if the address were computed before the check.
    for (auto [col, row] : {std::pair{-1, 0}, std::pair{12, 0}, std::pair{0, 20}, std::pair{0, -1},
                            std::pair{INT_MIN, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << "cell (" << col << ", " << row << ")");
        Level level = before;
        engine::LogCapture log;
        EXPECT_EQ(level.GetBall(col, row), BallType::None);
        EXPECT_EQ(level.GetColor(col, row), BallColor::None);
        level.SetBall(col, row, BallType::Bomb);
        level.SetColor(col, row, BallColor::Red);
        EXPECT_EQ(level.Balls, before.Balls);
        EXPECT_EQ(level.Colors, before.Colors);
        // One line for each of the four calls, reads included.
        EXPECT_EQ(log.Lines(), 4);
        EXPECT_TRUE(log.Contains("outside the 12 x 20 grid"));
    }
}

TEST(LevelCells, ArraysOfTheWrongSizeDoNotCrash) {
    Level level;
    // Cell (5, 5) is element 105, past the end of ten, so reading has to look at the real array
    // size as well as the grid limits.
    level.Balls.resize(10);
    level.Colors.clear();
    EXPECT_EQ(level.GetBall(5, 5), BallType::None);
    EXPECT_EQ(level.GetColor(0, 0), BallColor::None);
    // Writing puts the grid back to its full size rather than writing past the end.
    level.SetBall(11, 19, BallType::Simple);
    level.SetColor(11, 19, BallColor::Aqua);
    ASSERT_EQ(level.Balls.size(), 240u);
    ASSERT_EQ(level.Colors.size(), 240u);
    EXPECT_EQ(level.GetBall(11, 19), BallType::Simple);
    EXPECT_EQ(level.GetColor(11, 19), BallColor::Aqua);
}

TEST(LevelCells, ClearEmptiesEveryCellAndKeepsTheRest) {
    Level level = SampleLevel(4);
    level.Clear();
    EXPECT_EQ(level.Balls, std::vector<BallType>(240, BallType::None));
    EXPECT_EQ(level.Colors, std::vector<BallColor>(240, BallColor::None));
    // 534 is SampleLevel's 530 + 4; scores, layout and grouping are not part of the cells.
    EXPECT_EQ(level.ThirdStarScore, 534);
    EXPECT_TRUE(level.Shifted);
    EXPECT_EQ(level.ColorGrouping, ColorGrouping::Random);
}

TEST(LevelFile, NamedAfterItsNumberInTheDataFolder) {
    DataFolder data;
    Level level;
    level.Num = 37;
    EXPECT_EQ(level.FileName(), data.Path() + "/Levels/37");
}

TEST(LevelFile, SaveThenLoadGivesBackEveryStoredValue) {
    DataFolder data;
    const Level saved = SampleLevel(12);
    ASSERT_TRUE(saved.SaveToFile());
    ASSERT_TRUE(engine::FileExists(data.LevelsDir() + "/12"));

    Level loaded;
    // The number chooses the file and is not stored in it, so it has to be set before loading.
    loaded.Num = 12;
    loaded.Dimension = 5;
    loaded.BallsCount = 77;
    ASSERT_TRUE(loaded.LoadFromFile());
    ExpectSameStoredValues(loaded, saved);
    // The authoring values that the file does not hold are left as they were.
    EXPECT_EQ(loaded.Num, 12);
    EXPECT_EQ(loaded.Dimension, 5);
    EXPECT_EQ(loaded.BallsCount, 77);
}

TEST(LevelFile, SavingAgainReplacesTheFile) {
    DataFolder data;
    Level level = SampleLevel(2);
    ASSERT_TRUE(level.SaveToFile());
    // The second version differs from the first in all 48 filled cells and in a score, so anything
    // left of the old file would show in the comparison.
    level.Clear();
    level.FirstStarScore = 1;
    ASSERT_TRUE(level.SaveToFile());
    Level loaded;
    loaded.Num = 2;
    ASSERT_TRUE(loaded.LoadFromFile());
    ExpectSameStoredValues(loaded, level);
}

TEST(LevelFile, LoadingWithoutAFileChangesNothing) {
    DataFolder data;
    Level level = SampleLevel(9);
    const Level before = level;
    // A missing file and a damaged one both return false; only the log tells them apart.
    engine::LogCapture log;
    EXPECT_FALSE(level.LoadFromFile());
    ExpectSameStoredValues(level, before);
    EXPECT_EQ(log.Lines(), 0) << "a level without a file is normal: " << log.Text();
}

TEST(LevelFile, DamagedFilesAreRefusedAndChangeNothing) {
    DataFolder data;
    const Level good = SampleLevel(5);
    // Stopping here on a failed save keeps the next line from dereferencing the result of reading
    // a file that is not there.
    ASSERT_TRUE(good.SaveToFile());
    const std::vector<std::uint8_t> bytes = *engine::ReadFile(good.FileName(), 1 << 20);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // The last case is the strictest: everything but the final byte is good, so a loader that
    // filled in fields while reading would already have changed most of the level before it
    // failed.
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'s', 't', 'a', 'r', 's', ':', ' ', '1'}},
        {"cut in half",
         std::vector<std::uint8_t>(bytes.begin(),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2))},
        {"one byte short", std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WriteBytes(data.LevelsDir() + "/6", k.bytes);
        // The cut files hold level 5 while the target holds level 6. Their scores and kinds
        // differ, so even a partly applied file shows up.
        Level level = SampleLevel(6);
        const Level before = level;
        engine::LogCapture log;
        EXPECT_FALSE(level.LoadFromFile());
        ExpectSameStoredValues(level, before);
        EXPECT_TRUE(log.Contains("refused")) << log.Text();
    }
}

TEST(LevelFile, ReadOnlyFromInsideTheDataFolder) {
    TempDir elsewhere;
    {
        // The level outside is a valid one, so its refusal below can only come from where it lies,
        // not from its contents.
        engine::Application::SetDataPath(elsewhere.Path());
        ASSERT_TRUE(SampleLevel(4).SaveToFile());
    }
    // Made after the block because it moves the data path to a folder of its own. Its Levels
    // folder must not exist yet, or creating the link would fail.
    DataFolder data;
    // The data folder's Levels is a link to a folder outside it.
    std::filesystem::create_directory_symlink(elsewhere.Path() + "/Levels", data.LevelsDir());
    Level level;
    level.Num = 4;
    engine::LogCapture log;
    EXPECT_FALSE(level.LoadFromFile());
    // SampleLevel(4) has kind 5 in this cell, so an empty one shows that nothing was read through
    // the link.
    EXPECT_EQ(level.GetBall(0, 0), BallType::None);
    EXPECT_GE(log.Lines(), 1);
}

TEST(LevelFile, AFailedSaveIsLoggedAndReportsFalse) {
    TempDir dir;
    // The data folder is a plain file, so no Levels folder can be made in it.
    const std::string notAFolder = dir.Path() + "/data";
    WriteBytes(notAFolder, {1, 2, 3});
    engine::Application::SetDataPath(notAFolder);
    engine::LogCapture log;
    EXPECT_FALSE(SampleLevel(1).SaveToFile());
    EXPECT_GE(log.Lines(), 1);
    Level unnumbered;
    EXPECT_FALSE(unnumbered.SaveToFile()) << "a level without a number has no file";
    // This test set the path by hand, and it is global, so it would otherwise carry over into
    // later tests.
    engine::Application::SetDataPath("");
}

// ---- Levels

TEST(LevelsList, ColouredKindsInTheirFixedOrder) {
    // Written out in full because comparing vectors also checks the order.
    const std::vector<BallType> expected = {BallType::Simple,        BallType::Chameleon,
                                            BallType::FreezeColored, BallType::BrushColored,
                                            BallType::BombColored,   BallType::LightningColored,
                                            BallType::Anchored};
    EXPECT_EQ(Levels::DefaultColoredBallTypes(), expected);
}

// The list is a scene component, so these tests need a running engine, unlike those on a single
// Level.
class LevelsLoadAll : public levels_test::EngineTest {};

TEST_F(LevelsLoadAll, ReadsNumberedFilesUntilTheFirstGap) {
    DataFolder data;
    // Number 4 is missing, so reading stops there and file 5 is not taken in: three levels, not
    // four.
    for (int n : {1, 2, 3, 5}) ASSERT_TRUE(SampleLevel(n).SaveToFile());
    Levels* levels = Levels::i();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->coloredBallTypes, Levels::DefaultColoredBallTypes());
    EXPECT_TRUE(levels->IsColored(BallType::Anchored));
    // The two names are easily confused; only Anchored is in the coloured list.
    EXPECT_FALSE(levels->IsColored(BallType::Anchor));

    EXPECT_EQ(levels->LoadAll(), 3);
    ASSERT_EQ(levels->levels.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(levels->levels[static_cast<std::size_t>(i)]->Num, i + 1);
        ExpectSameStoredValues(*levels->levels[static_cast<std::size_t>(i)], SampleLevel(i + 1));
    }
}

TEST_F(LevelsLoadAll, AnUnusableSlotIsLoggedKeepsItsNumberAndIsNeverPlayed) {
    // Whatever stands in place of level 2: damaged bytes, a folder, a FIFO, a link that leads
    // nowhere, a link to a level outside the data folder.
    const TempDir outside;
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture and get both paths as
        // arguments.
        void (*make)(const std::string& at, const std::string& outside);
    };
    const Case cases[] = {
        {"damaged bytes", [](const std::string& at, const std::string&) {
             WriteBytes(at, {0, 1, 0, 0, 0});
         }},
        {"a folder", [](const std::string& at, const std::string&) {
             std::filesystem::create_directory(at);
         }},
        {"a FIFO", [](const std::string& at, const std::string&) {
             // Opening a FIFO for reading normally waits for a writer, and none comes here. A
             // loader that opened it without checking the file type would hang the test.
             ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
         }},
        {"a dangling link", [](const std::string& at, const std::string& elsewhere) {
             std::filesystem::create_symlink(elsewhere + "/nothing", at);
         }},
        {"a link out of the data folder", [](const std::string& at, const std::string& elsewhere) {
             // Copies the good file set aside below, so the link leads to a proper level 2 and
             // only its place outside the data folder is wrong.
             std::filesystem::copy_file(at + "-good", elsewhere + "/2");
             std::filesystem::create_symlink(elsewhere + "/2", at);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DataFolder data;
        for (int n : {1, 2, 3, 4}) ASSERT_TRUE(SampleLevel(n).SaveToFile());
        const std::string slot = data.LevelsDir() + "/2";
        std::filesystem::rename(slot, slot + "-good");
        k.make(slot, outside.Path());
        Levels* levels = Levels::i();
        engine::LogCapture log;
        // The result counts usable levels, while the list below also holds the bad slot: 3 against
        // 4. A missing number ends the reading, but an unusable one does not.
        EXPECT_EQ(levels->LoadAll(), 3);
        // The campaign goes on past the slot, and the slot keeps its number.
        ASSERT_EQ(levels->levels.size(), 4u);
        EXPECT_TRUE(log.Contains("level 2")) << "an unusable slot is skipped without a word";
        const Level& slot2 = *levels->levels[1];
        EXPECT_EQ(slot2.Num, 2);
        EXPECT_TRUE(slot2.Damaged);
        EXPECT_FALSE(slot2.Playable());
        EXPECT_EQ(slot2.Balls, std::vector<BallType>(240, BallType::None));
        ExpectSameStoredValues(*levels->levels[2], SampleLevel(3));
        // Never played: the level after 1 is 3, the deck holds 1, 3 and 4, and a run asked to
        // play it hears why not.
        ASSERT_NE(levels->PlayableAfter(1), nullptr);
        EXPECT_EQ(levels->PlayableAfter(1)->Num, 3);
        std::vector<int> deck;
        for (const auto& level : levels->PlayableLevels()) deck.push_back(level->Num);
        EXPECT_EQ(deck, (std::vector<int>{1, 3, 4}));
        EXPECT_NE(levels->WhyNotPlayable(2).find("damaged"), std::string::npos);
        EXPECT_EQ(levels->WhyNotPlayable(3), "");
        // Level 5 is past the end, which is a different reason from damage. The count given, 4,
        // includes the damaged slot.
        EXPECT_NE(levels->WhyNotPlayable(5).find("4 levels"), std::string::npos);
        // The outside folder is shared by all cases, so what one leaves there is cleared;
        // remove_all does not mind if there is nothing.
        std::filesystem::remove_all(outside.Path() + "/2");
    }
}

TEST_F(LevelsLoadAll, ReplacesWhatTheListHeld) {
    DataFolder data;
    ASSERT_TRUE(SampleLevel(1).SaveToFile());
    Levels* levels = Levels::i();
    // Four entries against one file, so any entry that survived the reload would show in the size.
    levels->levels.assign(4, std::make_shared<Level>());
    EXPECT_EQ(levels->LoadAll(), 1);
    EXPECT_EQ(levels->levels.size(), 1u);
}

// The files are read on a worker from the first frame on, so that a campaign of hundreds of
// files does not hold the first frame back: whoever asks for the list (Ready) gets them all,
// and a frame after the worker is done they are in place without asking.
TEST_F(LevelsLoadAll, AnEmptyListIsReadFromTheFilesWithoutHoldingTheFirstFrame) {
    DataFolder data;
    for (int n : {1, 2, 3}) ASSERT_TRUE(SampleLevel(n).SaveToFile());
    Levels& fromFiles = Scene().CreateObject("levels").AddComponent<Levels>();
    Frames(1);
    // Waits for the worker if it is still reading, so the size can be checked straight away
    // however fast the disk is.
    fromFiles.Ready();
    ASSERT_EQ(fromFiles.levels.size(), 3u);
    ExpectSameStoredValues(*fromFiles.levels[1], SampleLevel(2));
    fromFiles.Ready();
    EXPECT_EQ(fromFiles.levels.size(), 3u) << "asking again reads nothing twice";

    Levels& unasked = Scene().CreateObject("unasked").AddComponent<Levels>();
    // Test frames can pass faster than the worker reads, so each turn also sleeps 5 ms. The limit
    // of 200 turns, about a second of sleep, makes a list that never arrives fail instead of
    // looping forever.
    for (int i = 0; i < 200 && unasked.levels.empty(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(unasked.levels.size(), 3u) << "taken in by a frame once read";

    // A list the scene filled itself is kept.
    Levels& fromScene = Scene().CreateObject("more levels").AddComponent<Levels>();
    auto own = std::make_shared<Level>();
    own->Num = 1;
    // Filled before the first frame, while three level files still lie in the folder. Keeping the
    // very same pointer shows that they neither replaced the list nor were added to it.
    fromScene.levels = {own};
    Frames(1);
    ASSERT_EQ(fromScene.levels.size(), 1u);
    EXPECT_EQ(fromScene.levels[0], own);
}

TEST_F(LevelsLoadAll, NoLevelFolderGivesAnEmptyListAndAWarning) {
    // No level is saved, so not even number 1 exists. One missing level is passed over silently,
    // but a campaign with none has to be reported.
    DataFolder data;
    engine::LogCapture log;
    EXPECT_EQ(Levels::i()->LoadAll(), 0);
    EXPECT_TRUE(Levels::i()->levels.empty());
    EXPECT_TRUE(log.Contains("no level files"));
}

}  // namespace
}  // namespace Tundrix_Engine
