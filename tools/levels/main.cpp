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
#include "levels/level.h"
#include "tools/levels/lib/kind_sheet.h"
#include "tools/levels/lib/level_text.h"

#include <algorithm>
#include <array>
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

constexpr int kOk = 0;
constexpr int kProblems = 1;
constexpr int kUsage = 2;
// Far above any level text or file; a larger input is not one.
constexpr std::size_t kMaxInput = std::size_t{1} << 20;

int Usage() {
    std::fputs(
        "usage:\n"
        "  tundrix-levels build SRC_DIR DATA_DIR    write DATA_DIR/Levels/N from SRC_DIR/N.txt\n"
        "  tundrix-levels verify SRC_DIR DATA_DIR   rebuild into a temporary folder and compare\n"
        "                                           with DATA_DIR/Levels byte for byte\n"
        "  tundrix-levels write LEVEL.txt DATA_DIR N  write one level as DATA_DIR/Levels/N\n"
        "  tundrix-levels text LEVEL_FILE           print a level file in the text form\n"
        "  tundrix-levels validate FILE...          check level texts or level files\n"
        "  tundrix-levels render FILE OUT.png       draw a level (text or level file)\n"
        "  tundrix-levels sheet OUT.txt             write a level with one ball of every kind\n"
        "                                           the game makes, and where each stands\n",
        stderr);
    return kUsage;
}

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
    if (!bytes->empty() && (*bytes)[0] == 0) {
        std::optional<LevelData> data = LevelData::Decode(*bytes);
        if (!data) {
            std::fprintf(stderr, "%s: not a level file\n", path.c_str());
            return std::nullopt;
        }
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
    if (stem.empty() || stem.size() > 4 ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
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
    for (const auto& [n, path] : files) {
        std::optional<std::string> text = ReadText(path.string());
        if (!text) {
            ok = false;
            continue;
        }
        std::vector<LevelProblem> problems;
        std::optional<Level> level = LevelText::Parse(*text, problems);
        if (level) problems = LevelText::Validate(*level, colored);
        PrintProblems(path.string(), problems);
        if (!level || !problems.empty()) {
            ok = false;
            continue;
        }
        level->Num = n;
        levels.emplace(n, std::move(*level));
    }
    if (!ok) return std::nullopt;
    return levels;
}

// Writes every level as `dataDir`/Levels/N and removes numbered files past the last level, so
// the folder holds exactly the campaign.
bool WriteLevels(const std::map<int, Level>& levels, const std::string& dataDir) {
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
    std::vector<fs::path> stale;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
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

int Build(const std::string& srcDir, const std::string& dataDir) {
    std::optional<std::map<int, Level>> levels = LoadSources(srcDir);
    if (!levels) return kProblems;
    if (!WriteLevels(*levels, dataDir)) return kProblems;
    std::printf("%zu levels written to %s/Levels\n", levels->size(), dataDir.c_str());
    return kOk;
}

int Verify(const std::string& srcDir, const std::string& dataDir) {
    std::optional<std::map<int, Level>> levels = LoadSources(srcDir);
    if (!levels) return kProblems;

    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tundrix-levels-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        std::fprintf(stderr, "no temporary folder could be made\n");
        return kProblems;
    }
    const std::string temp = pattern;
    int result = kOk;
    if (!WriteLevels(*levels, temp)) result = kProblems;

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
    fs::remove_all(temp, ec);
    if (result == kOk) {
        std::printf("%zu level files match their sources\n", want.size());
    }
    return result;
}

int WriteOne(const std::string& src, const std::string& dataDir, const std::string& numText) {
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
    engine::Application::SetDataPath(dataDir);
    const bool ok = level->SaveToFile();
    std::printf("%s\n", level->FileName().c_str());
    engine::Application::SetDataPath("");
    return ok ? kOk : kProblems;
}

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
    if (level.ColorGrouping == ColorGrouping::None) return LevelText::CountGroups(level, colored);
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
    if (colors.empty()) return 0;
    constexpr int kTrials = 64;
    double total = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        engine::RandomState rng(static_cast<std::uint64_t>(9000 + trial));
        Level copy = level;
        std::array<std::array<BallColor, Level::MAX_ROWS>, Level::MAX_COLS> placed{};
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
                BallColor color = pick(colors);
                if (level.ColorGrouping == ColorGrouping::NoChain) {
                    const std::array<BallColor, 6> around = {at(c - 1, r), at(c - 1, r - 1),
                                                             at(c, r - 1), at(c + 1, r),
                                                             at(c, r + 1), at(c - 1, r + 1)};
                    std::vector<BallColor> free;
                    for (BallColor k : colors) {
                        if (std::find(around.begin(), around.end(), k) == around.end()) {
                            free.push_back(k);
                        }
                    }
                    if (!free.empty()) {
                        color = pick(free);
                        placed[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = color;
                    }
                }
                copy.SetColor(c, r, color);
            }
        }
        total += LevelText::CountGroups(copy, colored);
    }
    return total / kTrials;
}

int RoundTo10(double v) {
    return static_cast<int>(std::lround(v / 10.0)) * 10;
}

// Star scores of a level with n balls in g groups. A plain clear scores every ball once at
// combo 1 and takes about one shot per group, each shot ball scored too: B = 10 × (n + g).
// A good clear keeps combos going for about two thirds more, 5B/3. The stars stand at 60 %,
// 80 % and 100 % of the good clear: B, 4B/3, 5B/3 (see README.md).
std::array<int, 3> SuggestStars(int balls, double groups) {
    const double base = 10.0 * (balls + std::round(groups));
    return {RoundTo10(base), RoundTo10(base * 4.0 / 3.0), RoundTo10(base * 5.0 / 3.0)};
}

int Validate(const std::vector<std::string>& paths) {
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
        case BallColor::None:
            break;
    }
    return {150, 150, 150, 255};
}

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
    const int x0 = static_cast<int>(std::floor(cx - radius - 1));
    const int x1 = static_cast<int>(std::ceil(cx + radius + 1));
    const int y0 = static_cast<int>(std::floor(cy - radius - 1));
    const int y1 = static_cast<int>(std::ceil(cy + radius + 1));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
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
    const float rowStep = level->Shifted ? kCell * 0.8660254f : kCell;
    // Room for the half cell of shifted odd rows, so every ball is drawn where the game puts it.
    const int width = static_cast<int>(kMargin * 2 + kCell * (Level::MAX_COLS + 0.5f));
    const int height = static_cast<int>(kMargin * 2 + kCell + rowStep * (Level::MAX_ROWS - 1));
    engine::Image img(width, height, {28, 30, 40, 255});
    const engine::Color32 wall{90, 96, 120, 255};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (x < 4 || x >= width - 4 || y < 4) img.SetPixel(x, y, wall);
        }
    }
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallType kind = level->GetBall(c, r);
            if (kind == BallType::None) continue;
            const float shift = level->Shifted && r % 2 == 1 ? kCell * 0.5f : 0.0f;
            const float cx = kMargin + kCell * (static_cast<float>(c) + 0.5f) + shift;
            const float cy = kMargin + kCell * 0.5f + rowStep * static_cast<float>(r);
            Disc(img, cx, cy, kCell * 0.47f, Paint(level->GetColor(c, r)),
                 kind != BallType::Simple);
        }
    }
    if (!img.SavePNG(out)) return kProblems;
    std::printf("%s\n", out.c_str());
    return kOk;
}

int Sheet(const std::string& out) {
    const Tundrix_Engine::KindSheet sheet = Tundrix_Engine::MakeKindSheet();
    std::string text = LevelText::Format(sheet.level, "Every ball kind the game makes");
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
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    const std::string& cmd = args[0];
    if (cmd == "build" && args.size() == 3) return Build(args[1], args[2]);
    if (cmd == "verify" && args.size() == 3) return Verify(args[1], args[2]);
    if (cmd == "write" && args.size() == 4) return WriteOne(args[1], args[2], args[3]);
    if (cmd == "text" && args.size() == 2) return Text(args[1]);
    if (cmd == "validate" && args.size() >= 2) {
        return Validate(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    if (cmd == "render" && args.size() == 3) return Render(args[1], args[2]);
    if (cmd == "sheet" && args.size() == 2) return Sheet(args[1]);
    return Usage();
}
