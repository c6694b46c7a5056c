// tundrix-levels: the level authoring tool. Turns the text form of levels into the level
// files the game loads, reads level files back to text, checks levels and draws them.
// See README.md next to this file.
#include "app/identity.h"
#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/render/image.h"
#include "core/game_files.h"
#include "data/game_data.h"
#include "levels/level.h"
#include "tools/levels/lib/kind_sheet.h"
#include "tools/levels/lib/calibration.h"
#include "tools/levels/lib/level_play.h"
#include "tools/levels/lib/level_text.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using Tundrix_Engine::BallColor;
using Tundrix_Engine::BallType;
using Tundrix_Engine::Level;
using Tundrix_Engine::LevelData;
using Tundrix_Engine::LevelProblem;
using Tundrix_Engine::Levels;
using Tundrix_Engine::LevelText;

namespace {

// The command functions return one of these and main passes it on as the exit status: 0 for
// success, 1 when a level, file or write was not in order, 2 when the command line itself made no
// sense.
constexpr int kOk = 0;
constexpr int kProblems = 1;
constexpr int kUsage = 2;
// Far above any level text or file; a larger input is not one.
constexpr std::size_t kMaxInput = std::size_t{1} << 20;

// Prints to standard error, so it never mixes with output such as the level text that `text` puts
// on standard output, and returns the usage status so that a caller can end with `return Usage()`.
int Usage() {
    std::fputs(
        "usage:\n"
        "  tundrix-levels build SRC_DIR DATA_DIR    write DATA_DIR/Levels/N from SRC_DIR/N.txt\n"
        "  tundrix-levels verify SRC_DIR DATA_DIR   rebuild into a temporary folder and compare\n"
        "                                           with DATA_DIR/Levels byte for byte\n"
        "  tundrix-levels write LEVEL.txt DATA_DIR N  write one level as DATA_DIR/Levels/N\n"
        "  tundrix-levels text LEVEL_FILE           print a level file in the text form\n"
        "  tundrix-levels validate [--play | --untouched] [--jobs J] FILE_OR_DIR...\n"
        "                                           check level texts or level files; --play\n"
        "                                           also plays them: untouched, every first\n"
        "                                           shot of a fan, and careful games;\n"
        "                                           --untouched only the first of those\n"
        "  tundrix-levels render FILE OUT.png       draw a level (text or level file)\n"
        "  tundrix-levels sheet OUT.txt             write a level with one ball of every kind\n"
        "                                           the game makes, and where each stands\n"
        "  tundrix-levels list SRC_DIR [PACK]       the levels of the campaign or of one pack\n"
        "  tundrix-levels calibrate [--runs N] [--jobs J] [--table OUT.tsv] [--set-stars]\n"
        "                           SRC_DIR [FIRST [LAST]]\n"
        "                                           play levels N times per strength; print\n"
        "                                           win rates, shots and star scores from play\n"
        "  tundrix-levels plot TABLE.tsv OUT.png    draw the difficulty curve of a table\n",
        stderr);
    return kUsage;
}

// Reads a whole file into a string and reports a failure itself, so callers just return or go on
// to the next file. An empty result means the file could not be read; a readable file without
// content gives an empty string instead.
std::optional<std::string> ReadText(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes = engine::ReadFile(path, kMaxInput);
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

void PrintProblems(const std::string& path, const std::vector<LevelProblem>& problems) {
    for (const LevelProblem& p : problems) {
        if (p.line > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), p.line, p.message.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), p.message.c_str());
        }
    }
}

// A level from its text or from a level file: a file of the binary form starts with the
// stream header's zero byte, which no text does.
std::optional<Level> LoadAny(const std::string& path) {
    std::optional<std::vector<std::uint8_t>> bytes = engine::ReadFile(path, kMaxInput);
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return std::nullopt;
    }
    // The size is tested first because an empty file has no byte 0 to look at; an empty file
    // therefore goes on to the text parser. Once the first byte is zero the file is judged as a
    // level file alone, and a failed decode does not fall back to the text form.
    if (!bytes->empty() && (*bytes)[0] == 0) {
        std::optional<LevelData> data = LevelData::Decode(*bytes);
        if (!data) {
            std::fprintf(stderr, "%s: not a level file\n", path.c_str());
            return std::nullopt;
        }
        // Only the values a level file stores are carried over. Num is not among them, so a caller
        // that needs the level's number has to set it, as Validate does before play.
        Level level;
        level.FirstStarScore = data->FirstStarScore;
        level.SecondStarScore = data->SecondStarScore;
        level.ThirdStarScore = data->ThirdStarScore;
        level.Foldout = data->Foldout;
        level.Balls = data->Balls;
        level.Colors = data->Colors;
        level.Shifted = data->Shifted;
        level.AntimagnetFloof = data->AntimagnetFloor;
        level.ColorGrouping = data->ColorGrouping;
        return level;
    }
    // The parser gets a view straight onto the bytes just read, without a second copy, so `bytes`
    // must stay alive until Parse returns. Problems are printed here, and a caller only has to
    // test whether a level came back.
    std::vector<LevelProblem> problems;
    std::optional<Level> level = LevelText::Parse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), problems);
    PrintProblems(path, problems);
    return level;
}

// The level number a source file stands for: its name without ".txt", digits only.
std::optional<int> SourceNumber(const fs::path& file) {
    if (file.extension() != ".txt") return std::nullopt;
    const std::string stem = file.stem().string();
    // At most four digits are let through, which keeps the std::stoi below within range and free
    // of exceptions. The comparison with '0' and '9' also rejects signs and spaces that std::stoi
    // would accept.
    if (stem.empty() || stem.size() > 4 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Leading zeros do not count: "007" gives 7. "0000" passes the digit test but gives 0, which
    // is no level number, so the result is empty.
    const int n = std::stoi(stem);
    return n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// Every source level of `srcDir`, parsed and validated, by number. Numbers must run from 1
// without a gap. Empty (with the reasons printed) when anything is wrong.
std::optional<std::map<int, Level>> LoadSources(const std::string& srcDir) {
    std::error_code ec;
    if (!fs::is_directory(srcDir, ec)) {
        std::fprintf(stderr, "%s: not a folder\n", srcDir.c_str());
        return std::nullopt;
    }
    // Keyed by number rather than by name, so the loops below run in level order (2 before 10)
    // whatever order the folder is listed in. `ok` collects failures, so that one run reports as
    // many of them as it can.
    std::map<int, fs::path> files;
    bool ok = true;
    for (const fs::directory_entry& e : fs::directory_iterator(srcDir, ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        std::optional<int> n = SourceNumber(e.path());
        if (!n) {
            std::fprintf(stderr, "%s: a level source is named after its number (7.txt, 007.txt)\n",
                         e.path().string().c_str());
            ok = false;
            continue;
        }
        // emplace refuses a number that is already there, which is how 7.txt next to 007.txt is
        // caught: both stand for level 7. The file met first stays in the map and the second is
        // reported.
        if (!files.emplace(*n, e.path()).second) {
            std::fprintf(stderr, "%s: level %d has two sources\n", e.path().string().c_str(), *n);
            ok = false;
        }
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", srcDir.c_str(), ec.message().c_str());
        return std::nullopt;
    }
    if (files.empty()) {
        std::fprintf(stderr, "%s: no level sources\n", srcDir.c_str());
        return std::nullopt;
    }
    // The map is sorted, so the first number that differs from the running count marks the first
    // gap. With sources 1, 2, 4 and 5 the count stands at 3 when 4 comes up, and level 3 is
    // reported. The loop stops there because each later number would differ too.
    int expected = 1;
    for (const auto& [n, path] : files) {
        if (n != expected) {
            std::fprintf(stderr, "%s: level %d is missing; levels are numbered 1, 2, 3, ...\n",
                         srcDir.c_str(), expected);
            ok = false;
            break;
        }
        ++expected;
    }

    const std::vector<BallType> colored = Levels::DefaultColoredBallTypes();
    std::map<int, Level> levels;
    // Runs even when a name or a number was wrong above, so problems inside the texts show up in
    // the same run.
    for (const auto& [n, path] : files) {
        std::optional<std::string> text = ReadText(path.string());
        if (!text) {
            ok = false;
            continue;
        }
        std::vector<LevelProblem> problems;
        std::optional<Level> level = LevelText::Parse(*text, problems);
        // Validation needs a parsed level, and replacing the list loses nothing, since Parse
        // returns a level only when it found no problem. Without a level the list still holds the
        // parser's findings for the print below.
        if (level) problems = LevelText::Validate(*level, colored);
        PrintProblems(path.string(), problems);
        if (!level || !problems.empty()) {
            ok = false;
            continue;
        }
        // The text form carries no number, so it comes from the file name. It must be set before
        // the level is saved, because SaveToFile is given no number of its own.
        level->Num = n;
        levels.emplace(n, std::move(*level));
    }
    if (!ok) return std::nullopt;
    return levels;
}

// Writes every level as `dataDir`/Levels/N and removes numbered files past the last level, so
// the folder holds exactly the campaign.
bool WriteLevels(const std::map<int, Level>& levels, const std::string& dataDir) {
    // SaveToFile and FileName take no folder argument; the data path set here, shared by the whole
    // program, decides where they point. It has to be set before the first save and is set back at
    // the end of the function.
    engine::Application::SetDataPath(dataDir);
    bool ok = true;
    for (const auto& [n, level] : levels) {
        if (!level.SaveToFile()) {
            std::fprintf(stderr, "%s: level %d could not be written\n", level.FileName().c_str(),
                         n);
            ok = false;
        }
    }
    std::error_code ec;
    const fs::path folder = fs::path(dataDir) / "Levels";
    // Files to remove are gathered first and deleted after the scan, because deleting entries
    // while a directory iterator runs leaves it unspecified whether the iterator notices. Sorting
    // makes the printed order independent of the file system.
    std::vector<fs::path> stale;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        // Only names of one to four digits can be taken for level files, and anything else in the
        // folder is left alone. The length limit also keeps the std::stoi below from overflowing.
        // With 60 levels, a file named 61 is listed for removal and a file named notes is not.
        if (name.empty() || name.size() > 4 ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        if (!levels.contains(std::stoi(name))) stale.push_back(e.path());
    }
    std::sort(stale.begin(), stale.end());
    for (const fs::path& p : stale) {
        std::printf("removing %s: no source for it\n", p.string().c_str());
        fs::remove(p, ec);
    }
    engine::Application::SetDataPath("");
    return ok;
}

// All sources are loaded and checked before anything is written, so a single bad source leaves the
// data folder as it was.
int Build(const std::string& srcDir, const std::string& dataDir) {
    std::optional<std::map<int, Level>> levels = LoadSources(srcDir);
    if (!levels) return kProblems;
    if (!WriteLevels(*levels, dataDir)) return kProblems;
    std::printf("%zu levels written to %s/Levels\n", levels->size(), dataDir.c_str());
    return kOk;
}

// Builds the sources through the same WriteLevels as `build`, but into a fresh temporary folder,
// then compares the two folders in both directions: files without a source first, then missing or
// different ones. The data folder is only read.
int Verify(const std::string& srcDir, const std::string& dataDir) {
    std::optional<std::map<int, Level>> levels = LoadSources(srcDir);
    if (!levels) return kProblems;

    std::error_code ec;
    // mkdtemp replaces the six X characters in place with a unique suffix and creates the folder,
    // so it needs a writable string that ends in them. Only after the call does `pattern` hold the
    // real path.
    std::string pattern = (fs::temp_directory_path(ec) / "tundrix-levels-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        std::fprintf(stderr, "no temporary folder could be made\n");
        return kProblems;
    }
    const std::string temp = pattern;
    int result = kOk;
    if (!WriteLevels(*levels, temp)) result = kProblems;

    // Returns each entry name in the folder, sorted because the binary_search below depends on it.
    // A folder that cannot be opened gives an empty list, so with no Levels folder at all each
    // level is reported as missing.
    const auto listNumbered = [](const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code err;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, err)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const fs::path fresh = fs::path(temp) / "Levels";
    const fs::path committed = fs::path(dataDir) / "Levels";
    const std::vector<std::string> want = listNumbered(fresh);
    const std::vector<std::string> have = listNumbered(committed);
    // Catches what the second loop cannot see: a file in the data folder that the build does not
    // produce, for instance a level whose source was deleted.
    for (const std::string& name : have) {
        if (!std::binary_search(want.begin(), want.end(), name)) {
            std::fprintf(stderr, "%s: has no source\n", (committed / name).string().c_str());
            result = kProblems;
        }
    }
    for (const std::string& name : want) {
        const fs::path ours = committed / name;
        std::optional<std::vector<std::uint8_t>> a =
            engine::ReadFile((fresh / name).string(), kMaxInput);
        // Existence is tested before reading, so a level that was never built takes the "missing"
        // branch. In the comparison below, a rebuilt file that cannot be read counts as a
        // difference, and the contents are compared only when both reads worked.
        std::optional<std::vector<std::uint8_t>> b =
            engine::FileExists(ours.string()) ? engine::ReadFile(ours.string(), kMaxInput)
                                              : std::nullopt;
        if (!b) {
            std::fprintf(stderr, "%s: missing; run tundrix-levels build\n", ours.string().c_str());
            result = kProblems;
        } else if (!a || *a != *b) {
            std::fprintf(stderr, "%s: differs from its source; run tundrix-levels build\n",
                         ours.string().c_str());
            result = kProblems;
        }
    }
    // The comparison needs the rebuilt files, so the folder goes only now. The outcome of the
    // removal has no effect on the result of the check.
    fs::remove_all(temp, ec);
    if (result == kOk) {
        std::printf("%zu level files match their sources\n", want.size());
    }
    return result;
}

// Writes a single level under a number given on the command line. It applies the same parse and
// validation as a full build but looks at no other source, so the number need not continue a
// sequence.
int WriteOne(const std::string& src, const std::string& dataDir, const std::string& numText) {
    // Adding ".txt" lets the rule for source names judge the number too: "12" and "012" give 12,
    // while "0", "12345" and "x" are refused. A bad number is a mistake in the command, hence the
    // usage status below.
    const std::optional<int> n = SourceNumber(fs::path(numText + ".txt"));
    if (!n) {
        std::fprintf(stderr, "%s: not a level number\n", numText.c_str());
        return kUsage;
    }
    std::optional<std::string> text = ReadText(src);
    if (!text) return kProblems;
    std::vector<LevelProblem> problems;
    std::optional<Level> level = LevelText::Parse(*text, problems);
    if (level) problems = LevelText::Validate(*level, Levels::DefaultColoredBallTypes());
    PrintProblems(src, problems);
    if (!level || !problems.empty()) return kProblems;
    level->Num = *n;
    // The path has to stay set until FileName has been printed, so the save and the name shown
    // refer to the same folder.
    engine::Application::SetDataPath(dataDir);
    const bool ok = level->SaveToFile();
    std::printf("%s\n", level->FileName().c_str());
    engine::Application::SetDataPath("");
    return ok ? kOk : kProblems;
}

// Accepts either form. A level file is turned into text, and a text comes back in the layout
// Format gives it, on standard output so that it can be redirected to a file.
int Text(const std::string& path) {
    std::optional<Level> level = LoadAny(path);
    if (!level) return kProblems;
    std::fputs(LevelText::Format(*level).c_str(), stdout);
    return kOk;
}

// ---- star scores

// Same-colour groups the game will find when it builds the level. With stored colours that is
// exact; a level whose colours are chosen at build time is coloured 64 times by the game's own
// rules (a uniform pick, or a colour none of the six cells already placed around it holds)
// with a fixed seed, and the counts averaged.
double EstimateGroups(const Level& level, const std::vector<BallType>& colored) {
    using Tundrix_Engine::ColorGrouping;
    // Stored colours are what the game will use, so one count is exact and no trials are needed.
    if (level.ColorGrouping == ColorGrouping::None) return LevelText::CountGroups(level, colored);
    // The palette for the trials: each colour that some ball of a coloured kind holds, once. Empty
    // cells and kinds that take no colour are passed over, so a stray colour on one of them cannot
    // get into the draw.
    std::vector<BallColor> colors;
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallColor color = level.GetColor(c, r);
            const BallType kind = level.GetBall(c, r);
            if (kind == BallType::None || color == BallColor::None) continue;
            if (std::find(colored.begin(), colored.end(), kind) == colored.end()) continue;
            if (std::find(colors.begin(), colors.end(), color) == colors.end()) {
                colors.push_back(color);
            }
        }
    }
    // Without this return, the pick below would index an empty palette as soon as a ball of a
    // coloured kind came up.
    if (colors.empty()) return 0;
    constexpr int kTrials = 64;
    double total = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        // The seeds are 9000 to 9063, one per trial, so the same level gives the same estimate on
        // each run and the printed figures can be compared before and after an edit.
        engine::RandomState rng(static_cast<std::uint64_t>(9000 + trial));
        Level copy = level;
        // The colours given so far in this trial, indexed column first and then row. It starts
        // afresh for each trial and is filled only under NoChain, the one rule that looks at
        // neighbours.
        std::array<std::array<BallColor, Level::MAX_ROWS>, Level::MAX_COLS> placed{};
        // Clamping lets the neighbour lookups run over the edge without a test at each call: for
        // column 0, `at(c - 1, r)` reads the cell itself, which has not been filled yet.
        const auto at = [&placed](int c, int r) {
            c = std::clamp(c, 0, Level::MAX_COLS - 1);
            r = std::clamp(r, 0, Level::MAX_ROWS - 1);
            return placed[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
        };
        for (int r = 0; r < Level::MAX_ROWS; ++r) {
            for (int c = 0; c < Level::MAX_COLS; ++c) {
                const BallType kind = copy.GetBall(c, r);
                if (std::find(colored.begin(), colored.end(), kind) == colored.end()) continue;
                const auto pick = [&rng](const std::vector<BallColor>& from) {
                    return from[static_cast<std::size_t>(
                        rng.Range(0, static_cast<int>(from.size())))];
                };
                // Drawn for both rules. Under Random it is the final colour; under NoChain it
                // stands only if no colour is free. Under NoChain the generator therefore moves on
                // twice for a ball with a free colour, and leaving out this first draw would
                // change the estimates.
                BallColor color = pick(colors);
                if (level.ColorGrouping == ColorGrouping::NoChain) {
                    // Cells are filled row by row from the left, so the left cell and the ones
                    // above can already hold a colour of this trial, while the right cell and the
                    // ones below are still at their starting value.
                    const std::array<BallColor, 6> around = {at(c - 1, r), at(c - 1, r - 1),
                                                             at(c, r - 1), at(c + 1, r),
                                                             at(c, r + 1), at(c - 1, r + 1)};
                    std::vector<BallColor> free;
                    for (BallColor k : colors) {
                        if (std::find(around.begin(), around.end(), k) == around.end()) {
                            free.push_back(k);
                        }
                    }
                    // With a palette of red, blue and green, and red and blue already around the
                    // cell, only green is free and gets picked. If the neighbours hold the whole
                    // palette, the earlier uniform pick remains.
                    if (!free.empty()) {
                        color = pick(free);
                        placed[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = color;
                    }
                }
                // Only the copy is recoloured. `level` keeps its stored colours, so each trial
                // starts from the same state.
                copy.SetColor(c, r, color);
            }
        }
        total += LevelText::CountGroups(copy, colored);
    }
    // The average is rarely a whole number: 32 trials with 10 groups and 32 with 11 give 10.5.
    // That is why the function returns a double and the reports print one decimal.
    return total / kTrials;
}

// lround rounds halves away from zero, so 824 becomes 820 and 825 becomes 830.
int RoundTo10(double v) {
    return static_cast<int>(std::lround(v / 10.0)) * 10;
}

// Star scores of a level with n balls in g groups. A plain clear scores every ball once at
// combo 1 and takes about one shot per group, each shot ball scored too: B = 10 × (n + g).
// A good clear keeps combos going for about two thirds more, 5B/3. The stars stand at 60 %,
// 80 % and 100 % of the good clear: B, 4B/3, 5B/3 (see README.md).
std::array<int, 3> SuggestStars(int balls, double groups) {
    // The group estimate is rounded to a whole number of shots first. For 50 balls and 12.4 groups
    // the base is 10 × (50 + 12) = 620; the stars are then 620, 830 (from 826.7) and 1030 (from
    // 1033.3).
    const double base = 10.0 * (balls + std::round(groups));
    return {RoundTo10(base), RoundTo10(base * 4.0 / 3.0), RoundTo10(base * 5.0 / 3.0)};
}

// Checks each path and carries on past failures, so one bad level does not hide the rest; the
// result is kProblems if one of them failed. Problems go to standard error and the summary line to
// standard output.
int ValidateText(const std::vector<std::string>& paths) {
    int result = kOk;
    const std::vector<BallType> colored = Levels::DefaultColoredBallTypes();
    for (const std::string& path : paths) {
        std::optional<Level> level = LoadAny(path);
        if (!level) {
            result = kProblems;
            continue;
        }
        const std::vector<LevelProblem> problems = LevelText::Validate(*level, colored);
        PrintProblems(path, problems);
        if (!problems.empty()) result = kProblems;
        // The figures are worked out for a level with problems too, so the summary line is missing
        // only for a file that could not be loaded. The suggested stars are printed beside the
        // level's own for comparison and do not affect the result.
        const int balls = LevelText::CountBalls(*level);
        const double groups = EstimateGroups(*level, colored);
        const std::array<int, 3> stars = SuggestStars(balls, groups);
        std::printf("%s: %s, %d balls, %.1f groups, stars %d %d %d (suggested %d %d %d)\n",
                    path.c_str(), problems.empty() ? "ok" : "PROBLEMS", balls, groups,
                    level->FirstStarScore, level->SecondStarScore, level->ThirdStarScore, stars[0],
                    stars[1], stars[2]);
    }
    return result;
}

// ---- play: list, calibrate, plot, the play checks

constexpr int kPackSize = Tundrix_Engine::GameData::PACK_LEVELS;

// The switch has no default label, so a compiler with enum warnings on can point out a newly added
// grouping here. The "?" covers a value that none of the cases names.
const char* GroupingName(Tundrix_Engine::ColorGrouping g) {
    switch (g) {
        case Tundrix_Engine::ColorGrouping::None:
            return "none";
        case Tundrix_Engine::ColorGrouping::NoChain:
            return "nochain";
        case Tundrix_Engine::ColorGrouping::Random:
            return "random";
    }
    return "?";
}

// Counts the distinct colours stored in the grid, whatever kind of ball the cell holds. The
// palette in EstimateGroups is narrower, since it takes only coloured kinds.
int ColorCount(const Level& level) {
    std::vector<BallColor> seen;
    for (int r = 0; r < Level::MAX_ROWS; ++r)
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallColor k = level.GetColor(c, r);
            if (k != BallColor::None && std::find(seen.begin(), seen.end(), k) == seen.end())
                seen.push_back(k);
        }
    return static_cast<int>(seen.size());
}

// The source file of level `num` in `srcDir`.
std::optional<fs::path> SourceOf(const std::string& srcDir, int num) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(srcDir, ec)) {
        // SourceNumber gives an empty optional for names that are no level source, and an empty
        // optional never equals a number, so other files are skipped without a separate test. Both
        // callers run after LoadSources, which has ruled out two sources for one number, so the
        // listing order does not matter.
        if (SourceNumber(e.path()) == num) return e.path();
    }
    return std::nullopt;
}

// The first heading comment of a source: its title.
std::string TitleOf(const std::string& srcDir, int num) {
    const std::optional<fs::path> path = SourceOf(srcDir, num);
    if (!path) return {};
    std::ifstream in(*path);
    std::string line;
    while (std::getline(in, line)) {
        // "# First steps" gives "First steps", and a line of nothing but # signs and spaces gives
        // an empty title.
        if (line.rfind("#", 0) == 0) {
            std::size_t at = line.find_first_not_of("# ");
            return at == std::string::npos ? std::string() : line.substr(at);
        }
        // Only empty lines may stand before the title. The first line with other content ends the
        // search, so a comment further down in the level is not taken for one.
        if (!line.empty()) break;
    }
    return {};
}

// Loads and checks the whole campaign even when one pack is asked for, so a problem in a level of
// another pack also stops the listing.
int List(const std::string& srcDir, std::optional<int> pack) {
    std::optional<std::map<int, Level>> levels = LoadSources(srcDir);
    if (!levels) return kProblems;
    const std::vector<BallType> colored = Levels::DefaultColoredBallTypes();
    std::printf("%-5s %-4s %-8s %-8s %5s %7s %6s %-16s %s\n", "level", "pack", "layout",
                "grouping", "balls", "colours", "groups", "stars", "title");
    for (const auto& [n, level] : *levels) {
        // Levels count from 1, so 1 is taken off before the division and added back after it. If a
        // pack held 20 levels, level 20 would give 19 / 20 + 1 = 1 and level 21 would give 20 / 20
        // + 1 = 2.
        const int p = (n - 1) / kPackSize + 1;
        if (pack && p != *pack) continue;
        // The three scores are joined first so that they can be padded as a single column. Three
        // 32-bit numbers of at most 11 characters, two spaces and the end mark come to 36, which
        // fits.
        char stars[40];
        std::snprintf(stars, sizeof stars, "%d %d %d", level.FirstStarScore,
                      level.SecondStarScore, level.ThirdStarScore);
        std::printf("%-5d %-4d %-8s %-8s %5d %7d %6.1f %-16s %s\n", n, p,
                    level.Shifted ? "shifted" : "square", GroupingName(level.ColorGrouping),
                    LevelText::CountBalls(level), ColorCount(level),
                    EstimateGroups(level, colored), stars, TitleOf(srcDir, n).c_str());
    }
    return kOk;
}

// A progress bar on standard error, redrawn at most a few times a second.
class Progress {
  public:
    explicit Progress(const char* what) : what_(what), start_(Clock::now()) {}
    void operator()(std::size_t done, std::size_t total) {
        const auto now = Clock::now();
        // A terminal gets a bar redrawn in place; a log gets a line every tenth of the way.
        if (tty_) {
            // The last call, with done equal to total, is never held back, so the bar always ends
            // full.
            if (done < total && now - last_ < std::chrono::milliseconds(250)) return;
        } else if (done < total && done * 10 / total == shown_ * 10 / total) {
            return;
        }
        // Updated only when something is printed, because the log test compares with the last
        // printed count. With 200 runs, 19 × 10 / 200 is still 0 and stays silent, while 20 × 10 /
        // 200 is 1 and prints a line.
        shown_ = done;
        last_ = now;
        const double minutes = std::chrono::duration<double>(now - start_).count() / 60.0;
        constexpr int kWidth = 32;
        // With 50 of 200 runs done, 32 × 50 / 200 fills 8 of the 32 places. A total of zero would
        // divide by zero, so it is shown as a full bar.
        const int filled = total ? static_cast<int>(kWidth * done / total) : kWidth;
        std::fprintf(stderr, "%s%s [%s%s] %zu/%zu runs, %.0f runs a minute%s", tty_ ? "\r" : "", what_,
                     std::string(static_cast<std::size_t>(filled), '#').c_str(),
                     std::string(static_cast<std::size_t>(kWidth - filled), '.').c_str(), done,
                     total, minutes > 0 ? static_cast<double>(done) / minutes : 0.0,
                     tty_ ? " " : "\n");
        // The bar is redrawn on one line with a carriage return, so the line needs closing once,
        // after the last redraw, or the next output would be written over it.
        if (tty_ && done == total) std::fputc('\n', stderr);
    }
    // Measured from construction up to this call, so it has to be read right after the work ends
    // if later printing is not to count.
    double Minutes() const {
        return std::chrono::duration<double>(Clock::now() - start_).count() / 60.0;
    }

  private:
    using Clock = std::chrono::steady_clock;
    // Only the pointer is kept, so the text must outlive the object; the callers pass string
    // literals.
    const char* what_;
    Clock::time_point start_;
    Clock::time_point last_{};
    // Descriptor 2 is standard error, the stream the bar is written to. Redirecting standard
    // output alone therefore keeps the live bar.
    bool tty_ = isatty(2) != 0;
    std::size_t shown_ = 0;
};

// hardware_concurrency may return 0 when the number is not known, and at least one worker is
// needed.
int DefaultJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

// Rewrites the "stars:" line of a source, keeping everything else as it was.
bool SetStars(const fs::path& path, const std::array<int, 3>& stars) {
    // The file is read completely and closed before it is opened again for writing, since opening
    // it with trunc empties it.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::istringstream lines(text.str());
    std::string out, line;
    bool done = false;
    while (std::getline(lines, line)) {
        // Only the first line that begins with "stars:" is replaced, and it is replaced whole,
        // including anything after the numbers. The other lines are copied unchanged, each ended
        // with a newline.
        if (!done && line.rfind("stars:", 0) == 0) {
            line = "stars: " + std::to_string(stars[0]) + " " + std::to_string(stars[1]) + " " +
                   std::to_string(stars[2]);
            done = true;
        }
        out += line + "\n";
    }
    // Without a stars line the function gives up before the file is opened for writing, so the
    // source stays untouched.
    if (!done) return false;
    std::ofstream o(path, std::ios::trunc);
    o << out;
    return static_cast<bool>(o);
}

// The settings of one calibrate command, with defaults for whatever the command line leaves out.
// main checks the ranges before passing it on: runs and jobs at least 1, and first not above last.
struct CalibrateArgs {
    int runs = 20;
    int jobs = DefaultJobs();
    std::string table;
    bool setStars = false;
    bool each = false;  // print every run
    std::string srcDir;
    // Both ends are included. The default upper end, 1048576, lies above any four-digit level
    // number, so without numbers on the command line the whole campaign is played.
    int first = 1, last = 1 << 20;
};

// Turns the chosen levels into a list of play jobs, plays them on several workers and sums the
// results up per level. `levels`, `jobs` and `results` belong together by position, so none of
// them may be reordered between these steps. The sources are changed only when setStars is on.
int Calibrate(const CalibrateArgs& a) {
    std::optional<std::map<int, Level>> all = LoadSources(a.srcDir);
    if (!all) return kProblems;
    std::vector<std::shared_ptr<Level>> levels;
    for (const auto& [n, level] : *all) {
        if (n >= a.first && n <= a.last) levels.push_back(std::make_shared<Level>(level));
    }
    if (levels.empty()) {
        std::fprintf(stderr, "%s: no level numbered %d to %d\n", a.srcDir.c_str(), a.first, a.last);
        return kProblems;
    }
    const std::vector<Tundrix_Engine::PlayJob> jobs = Tundrix_Engine::CalibrationJobs(levels, a.runs);
    Progress progress("calibrate");
    // The progress object is passed by reference. A copy would keep its own record of what was
    // last shown, separate from the object that is asked for the time below.
    const std::vector<Tundrix_Engine::PlayResult> results =
        Tundrix_Engine::PlayAll(levels, jobs, a.jobs, std::ref(progress));
    const double minutes = progress.Minutes();
    if (a.each) {
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            // results[k] belongs to jobs[k]. The `level` of a job is a position in `levels`, not a
            // level number, which is why Num is looked up through it.
            const Tundrix_Engine::PlayRun& r = results[k].run;
            std::printf("level %d %s seed %llu: %s, %d of %d shots, score %d, %d frames\n",
                        levels[jobs[k].level]->Num, tundrix_autoplay::StrengthName(jobs[k].strength),
                        static_cast<unsigned long long>(jobs[k].seed),
                        r.won ? "won" : r.lost ? "lost (the field reached the gun)" : "not won",
                        r.shots, r.budget, r.score, r.frames);
        }
    }
    const std::vector<Tundrix_Engine::LevelCalibration> rows =
        Tundrix_Engine::Summarise(levels, jobs, results);

    std::printf("| level | budget | careful wins | careful shots | casual wins | casual shots | "
                "proposed stars | shipped stars |\n|---|---|---|---|---|---|---|---|\n");
    int below = 0;
    for (const auto& r : rows) {
        // The mark goes by the exact rate while the table prints whole percents, so a rate of
        // 0.796 appears as 80 % and still carries the mark. Weak levels are counted and shown but
        // do not change the exit status.
        const bool weak = r.careful.WinRate() < 0.8;
        below += weak ? 1 : 0;
        std::printf("| %d | %d | %.0f %%%s | %.1f | %.0f %% | %.1f | %d %d %d | %d %d %d |\n", r.num,
                    r.budget, r.careful.WinRate() * 100, weak ? " (below 80 %)" : "",
                    r.careful.medianShots, r.casual.WinRate() * 100, r.casual.medianShots,
                    r.proposed[0], r.proposed[1], r.proposed[2], r.shipped[0], r.shipped[1],
                    r.shipped[2]);
    }
    std::printf("%zu levels, %zu runs in %.2f minutes: %.0f runs a minute on %d workers; %d "
                "levels below 80 %% for the careful player\n",
                levels.size(), jobs.size(), minutes, minutes > 0 ? static_cast<double>(jobs.size()) / minutes : 0.0,
                a.jobs, below);
    // The table is written before the stars are touched, so if it cannot be written the command
    // ends with the sources unchanged.
    if (!a.table.empty()) {
        std::ofstream out(a.table, std::ios::trunc);
        out << Tundrix_Engine::FormatTable(rows);
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", a.table.c_str());
            return kProblems;
        }
    }
    // Only the text sources get the new scores. The level files in the data folder keep the old
    // ones until the next build, hence the reminder that is printed at the end.
    if (a.setStars) {
        for (const auto& r : rows) {
            if (r.proposed[0] == 0) continue;  // never won: nothing to go by
            const std::optional<fs::path> path = SourceOf(a.srcDir, r.num);
            if (!path || !SetStars(*path, r.proposed)) {
                std::fprintf(stderr, "level %d: its stars line could not be rewritten\n", r.num);
                return kProblems;
            }
        }
        std::printf("star scores written to the sources; run tundrix-levels build\n");
    }
    return kOk;
}

// Draws from a table saved earlier by `calibrate --table`, so the picture can be made again
// without playing the levels a second time.
int Plot(const std::string& tablePath, const std::string& out) {
    std::optional<std::string> text = ReadText(tablePath);
    if (!text) return kProblems;
    const std::vector<Tundrix_Engine::LevelCalibration> rows = Tundrix_Engine::ParseTable(*text);
    if (rows.empty()) {
        std::fprintf(stderr, "%s: no calibration rows\n", tablePath.c_str());
        return kProblems;
    }
    if (!Tundrix_Engine::PlotCurve(rows, out, kPackSize)) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return kProblems;
    }
    std::printf("%s\n", out.c_str());
    return kOk;
}

// The play checks of every level given, all their runs together over `jobs` workers.
// `untouchedOnly`: only the check that a level stands untouched (a run a level), for the test
// of every shipped level; the fan of first shots and the games are the full check.
bool PlayValidate(const std::vector<std::string>& paths,
                  const std::vector<std::shared_ptr<Level>>& levels, int jobs,
                  bool untouchedOnly) {
    // The jobs of all levels go into one list so that the workers share them all and none sits
    // idle while one slow level finishes. `checks` remembers what was asked for each level, and
    // `firsts` where its jobs begin in that list.
    std::vector<Tundrix_Engine::PlayCheck> checks;
    std::vector<Tundrix_Engine::PlayJob> all;
    std::vector<std::size_t> firsts;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // `i` is passed along so that the jobs refer to this level by its position in `levels`.
        // The two zeros leave out the fan and the games, so only the untouched run remains.
        checks.push_back(untouchedOnly ? Tundrix_Engine::PlayChecks(*levels[i], i, 0.0f, 0)
                                       : Tundrix_Engine::PlayChecks(*levels[i], i, 2.0f, 6));
        // Taken before the level's jobs are added, so it is the index of its first one. If two
        // levels asked for 30 and 25 jobs, they would start at 0 and 30, and a third level at 55.
        firsts.push_back(all.size());
        all.insert(all.end(), checks.back().jobs.begin(), checks.back().jobs.end());
    }
    Progress progress("play checks");
    const std::vector<Tundrix_Engine::PlayResult> results =
        Tundrix_Engine::PlayAll(levels, all, jobs, std::ref(progress));
    bool ok = true;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // The start index lets the check find its own share of the common results. Each level is
        // evaluated and reported even after an earlier one has failed.
        const std::vector<std::string> problems =
            checks[i].Problems(*levels[i], results, firsts[i]);
        for (const std::string& p : problems) std::fprintf(stderr, "%s: %s\n", paths[i].c_str(), p.c_str());
        std::printf("%s: play %s\n", paths[i].c_str(), problems.empty() ? "ok" : "PROBLEMS");
        ok = ok && problems.empty();
    }
    return ok;
}

// Sorts the arguments into options and paths, which may come in any order, then checks the texts
// and, if asked to, plays the levels. Both parts run even when the first finds problems, and
// either one can make the result kProblems.
int Validate(std::vector<std::string> args) {
    bool play = false;
    bool untouched = false;
    int jobs = DefaultJobs();
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--play") {
            play = true;
        } else if (args[i] == "--untouched") {
            // Also turns play on, so `--untouched` works without `--play`. When both are given the
            // shorter check is the one that runs.
            play = untouched = true;
        } else if (args[i] == "--jobs" && i + 1 < args.size()) {
            // atoi gives 0 for a word that is not a number, and the lower limit turns that, or a
            // negative count, into one worker.
            jobs = std::max(1, std::atoi(args[++i].c_str()));
        } else if (fs::is_directory(args[i])) {
            // A folder stands for its level sources, in order.
            std::vector<std::string> inFolder;
            std::error_code ec;
            for (const fs::directory_entry& e : fs::directory_iterator(args[i], ec)) {
                if (e.is_regular_file() && e.path().extension() == ".txt")
                    inFolder.push_back(e.path().string());
            }
            std::sort(inFolder.begin(), inFolder.end());
            paths.insert(paths.end(), inFolder.begin(), inFolder.end());
        } else {
            paths.push_back(args[i]);
        }
    }
    // Also reached when the folders named hold no .txt file, since they then add no path.
    if (paths.empty()) return Usage();
    int result = ValidateText(paths);
    if (!play) return result;
    std::vector<std::shared_ptr<Level>> levels;
    std::vector<std::string> playable;
    // A path that does not load is left out of both lists, so playable[i] stays the name of
    // levels[i], which PlayValidate relies on. It does not go unnoticed, because ValidateText has
    // already set the result to kProblems for it.
    for (const std::string& path : paths) {
        std::optional<Level> level = LoadAny(path);
        if (!level) continue;
        auto l = std::make_shared<Level>(*level);
        const std::optional<int> n = SourceNumber(fs::path(path).filename());
        // A source such as 007.txt is played as level 7. Another name, including a level file
        // simply called 7, has no number by that rule and gets its place in the list, counted from
        // 1.
        l->Num = n ? *n : static_cast<int>(levels.size()) + 1;
        levels.push_back(l);
        playable.push_back(path);
    }
    if (!PlayValidate(playable, levels, jobs, untouched)) result = kProblems;
    return result;
}

// ---- drawing

engine::Color32 Paint(BallColor c) {
    switch (c) {
        case BallColor::White:
            return {236, 236, 232, 255};
        case BallColor::Black:
            return {48, 48, 58, 255};
        case BallColor::Green:
            return {72, 186, 84, 255};
        case BallColor::Aqua:
            return {64, 202, 220, 255};
        case BallColor::Red:
            return {222, 62, 58, 255};
        case BallColor::Blue:
            return {58, 98, 222, 255};
        case BallColor::Yellow:
            return {244, 208, 52, 255};
        case BallColor::Violet:
            return {158, 82, 208, 255};
        // A ball without a colour is drawn in the grey below, which none of the named colours
        // uses, so it can be told from a coloured one.
        case BallColor::None:
            break;
    }
    return {150, 150, 150, 255};
}

// Blends channel by channel: t = 0 gives a, t = 1 gives b, and t has to stay between them or the
// rounded value may not fit a byte. The result is always opaque, whatever alpha the inputs had.
engine::Color32 Mix(engine::Color32 a, engine::Color32 b, float t) {
    const auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(
            static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// A filled disc with a darker rim, its edge smoothed over one pixel.
void Disc(engine::Image& img, float cx, float cy, float radius, engine::Color32 fill, bool marked) {
    // Dark balls get a light rim, so they stand out from the dark backdrop.
    const bool dark = fill.r + fill.g + fill.b < 240;
    const engine::Color32 rim =
        dark ? Mix(fill, {255, 255, 255, 255}, 0.45f) : Mix(fill, {0, 0, 0, 255}, 0.35f);
    // The box reaches one pixel past the radius so that the smoothed edge is not cut off. It is
    // not clipped to the image; the margin Render leaves around the grid keeps it inside.
    const int x0 = static_cast<int>(std::floor(cx - radius - 1));
    const int x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1));
    const int y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Distances are taken from pixel centres. With the radius of 18.8 that Render uses, a
            // pixel is fully covered up to a distance of 18.3, half covered at 18.8 and left alone
            // from 19.3 on.
            const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // The rim takes the outer 3 pixels. The white dot of a marked ball is set after it and
            // fills the inner 30 % of the radius, and the blend below smooths the edge against
            // what is already drawn.
            engine::Color32 c = d > radius - 3.0f ? rim : fill;
            if (marked && d < radius * 0.3f) c = {255, 255, 255, 255};
            img.SetPixel(x, y, Mix(img.GetPixel(x, y), c, cover));
        }
    }
}

int Render(const std::string& path, const std::string& out) {
    std::optional<Level> level = LoadAny(path);
    if (!level) return kProblems;
    constexpr float kCell = 40.0f;
    constexpr float kMargin = 20.0f;
    // In a shifted layout each ball rests between two of the row above, so rows stand √3/2 of a
    // cell apart: 34.64 pixels instead of 40.
    const float rowStep = level->Shifted ? kCell * 0.8660254f : kCell;
    // Room for the half cell of shifted odd rows, so every ball is drawn where the game puts it.
    const int width = static_cast<int>(kMargin * 2 + kCell * (Level::MAX_COLS + 0.5f));
    // The last row adds a full cell and the rows before it one step each. With 20 rows that is 80
    // + 40 × 19 = 840 pixels for a square layout and 738 for a shifted one.
    const int height = static_cast<int>(kMargin * 2 + kCell + rowStep * (Level::MAX_ROWS - 1));
    engine::Image img(width, height, {28, 30, 40, 255});
    const engine::Color32 wall{90, 96, 120, 255};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The wall is drawn 4 pixels thick on the left, right and top. The bottom edge is left
            // open.
            if (x < 4 || x >= width - 4 || y < 4) img.SetPixel(x, y, wall);
        }
    }
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallType kind = level->GetBall(c, r);
            if (kind == BallType::None) continue;
            const float shift = level->Shifted && r % 2 == 1 ? kCell * 0.5f : 0.0f;
            // Centres lie half a cell in from the margin, so column 0 of row 0 is at (40, 40). In
            // a shifted layout, column 0 of row 1 moves half a cell right, to x = 60 and y =
            // 74.64.
            const float cx = kMargin + kCell * (static_cast<float>(c) + 0.5f) + shift;
            const float cy = kMargin + kCell * 0.5f + rowStep * static_cast<float>(r);
            // The radius of 18.8 pixels leaves a gap of 2.4 between balls that touch in the game,
            // so they stay apart in the picture. The white dot marks each kind other than Simple;
            // the picture does not tell those kinds from one another.
            Disc(img, cx, cy, kCell * 0.47f, Paint(level->GetColor(c, r)),
                 kind != BallType::Simple);
        }
    }
    if (!img.SavePNG(out)) return kProblems;
    std::printf("%s\n", out.c_str());
    return kOk;
}

// Writes the sheet as an ordinary level text and follows it with a legend of where each kind
// stands. The whole text is put together in memory first, so the file is written in a single call.
int Sheet(const std::string& out) {
    const Tundrix_Engine::KindSheet sheet = Tundrix_Engine::MakeKindSheet();
    std::string text = LevelText::Format(sheet.level, "Every ball kind the game makes");
    // The legend lines begin with #, like the heading, so they read as comments and not as part of
    // the grid.
    text += "# Where each kind stands:\n";
    for (const Tundrix_Engine::SheetCell& cell : sheet.cells) {
        text += "#   column " + std::to_string(cell.col) + ", row " + std::to_string(cell.row) +
                ": " + std::string(Tundrix_Engine::ToString(cell.kind)) + "\n";
    }
    if (!engine::AtomicWriteFile(out, text)) {
        std::fprintf(stderr, "%s: cannot be written\n", out.c_str());
        return kProblems;
    }
    std::printf("%s: %zu kinds\n", out.c_str(), sheet.cells.size() + 1);  // and the anchor
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    Tundrix_Engine::SetGameIdentity();
    engine::Debug::SetQuiet(true);
    // The program name is left out, so args[0] is the command and each count tested below includes
    // the command itself: `build SRC_DIR DATA_DIR` is 3.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string& cmd = args[0];
    // A command matches only with its exact number of arguments. A known command with too few or
    // too many fits none of these tests and ends at the usage text on the last line.
    if (cmd == "build" && args.size() == 3) return Build(args[1], args[2]);
    if (cmd == "verify" && args.size() == 3) return Verify(args[1], args[2]);
    if (cmd == "write" && args.size() == 4) return WriteOne(args[1], args[2], args[3]);
    if (cmd == "text" && args.size() == 2) return Text(args[1]);
    if (cmd == "validate" && args.size() >= 2) {
        return Validate(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    if (cmd == "render" && args.size() == 3) return Render(args[1], args[2]);
    if (cmd == "sheet" && args.size() == 2) return Sheet(args[1]);
    if (cmd == "list" && (args.size() == 2 || args.size() == 3)) {
        if (args.size() == 2) return List(args[1], std::nullopt);
        // atoi gives 0 for a word that is not a number, so the test below turns away both such a
        // word and a pack below 1.
        const int pack = std::atoi(args[2].c_str());
        if (pack < 1) return Usage();
        return List(args[1], pack);
    }
    if (cmd == "plot" && args.size() == 3) return Plot(args[1], args[2]);
    if (cmd == "calibrate") {
        CalibrateArgs a;
        std::vector<std::string> rest;
        for (std::size_t i = 1; i < args.size(); ++i) {
            const std::string& v = args[i];
            // An option that needs a value is taken only if another argument follows. A trailing
            // `--runs` therefore falls through to the test for a leading "--" and brings up the
            // usage text, which is why that test has to come after the known options.
            const bool more = i + 1 < args.size();
            if (v == "--runs" && more) {
                a.runs = std::atoi(args[++i].c_str());
            } else if (v == "--jobs" && more) {
                a.jobs = std::atoi(args[++i].c_str());
            } else if (v == "--table" && more) {
                a.table = args[++i];
            } else if (v == "--each") {
                a.each = true;
            } else if (v == "--set-stars") {
                a.setStars = true;
            } else if (v.rfind("--", 0) == 0) {
                return Usage();
            } else {
                rest.push_back(v);
            }
        }
        // Checked after the loop because options and positions may be mixed freely. A count that
        // was not a number has become 0 through atoi and is refused here.
        if (rest.empty() || rest.size() > 3 || a.runs < 1 || a.jobs < 1) return Usage();
        a.srcDir = rest[0];
        // One number means just that level: `SRC_DIR 7` plays level 7. With two, the line below
        // moves only the upper end, so `SRC_DIR 7 12` plays 7 to 12.
        if (rest.size() >= 2) a.first = a.last = std::atoi(rest[1].c_str());
        if (rest.size() == 3) a.last = std::atoi(rest[2].c_str());
        // Refuses a reversed range such as 12 7, and a level argument that is not a number, since
        // atoi makes it 0.
        if (a.first < 1 || a.last < a.first) return Usage();
        return Calibrate(a);
    }
    return Usage();
}
