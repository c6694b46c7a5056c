/*
 * Turns simulated games into star scores, per-level statistics, validator complaints, a text table
 * and a PNG chart. Work flows in two halves around a runner that plays jobs: CalibrationJobs and
 * PlayChecks build the job lists, then Summarise and PlayCheck::Problems read the results back. A
 * result is matched to its job by position alone, so neither list may be reordered or filtered
 * between the halves. The table is the hand-over to plotting: PlotCurve needs just the numbers
 * that FormatTable writes and ParseTable restores. No state is kept between calls.
 */
#include "tools/levels/lib/calibration.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "art/catalog.h"
#include "engine/render/image.h"

namespace Tundrix_Engine {
namespace {

using tundrix_autoplay::Strength;

// Seconds a level is left alone before its balls are counted again.
constexpr float kStillSeconds = 6;

// Linear interpolation between the two nearest ranks; the input must already be sorted ascending.
// With five values and q = 0.10 the position is 0.4, which gives 60 % of the first value plus 40 %
// of the second. The empty case has to return first, because size() - 1 is unsigned and would
// wrap.
double Percentile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    // At the last rank there is no next element, so hi stays on lo and the result is that element
    // itself.
    const auto hi = std::min(lo + 1, sorted.size() - 1);
    const double t = at - static_cast<double>(lo);
    return sorted[lo] * (1 - t) + sorted[hi] * t;
}

// Takes its own copy to sort, so the caller's order is kept. An even count averages the two middle
// values, so a median of whole numbers ends in .0 or .5; an empty list gives 0.
double Median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return Percentile(v, 0.5);
}

// The distinct colours worn by the level's coloured ball kinds, in the order a row-by-row scan
// first meets them. PlayChecks fires a fan of first shots for each of these, so a colour found
// just on some other kind of ball costs no jobs. A level without coloured balls gives an empty
// list.
std::vector<BallColor> LevelColors(const Level& level) {
    const std::vector<BallType> colored = Levels::DefaultColoredBallTypes();
    std::vector<BallColor> colors;
    for (int r = 0; r < Level::MAX_ROWS; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) {
            const BallType kind = level.GetBall(c, r);
            const BallColor color = level.GetColor(c, r);
            if (kind == BallType::None || color == BallColor::None) continue;
            if (std::find(colored.begin(), colored.end(), kind) == colored.end()) continue;
            if (std::find(colors.begin(), colors.end(), color) == colors.end())
                colors.push_back(color);
        }
    }
    return colors;
}

}  // namespace

// Sorts copies, so the scores may come in any order. A single careful win of 137 with no casual
// wins puts all three percentiles at 137: rounding gives 130, 140, 140, and the spacing step lifts
// the last to 150.
std::array<int, 3> ProposeStars(const std::vector<int>& carefulWon,
                                const std::vector<int>& casualWon) {
    if (carefulWon.empty()) return {0, 0, 0};
    std::vector<int> careful = carefulWon;
    std::sort(careful.begin(), careful.end());
    std::vector<int> casual = casualWon;
    std::sort(casual.begin(), casual.end());
    double first = Percentile(careful, 0.10);
    // The casual median can lower the first star but never raise it, and is left out when casual
    // never won: Percentile would return 0 for the empty list and drag the star down to the
    // minimum.
    if (!casual.empty()) first = std::min(first, Percentile(casual, 0.5));
    // The first star rounds down so that the score it was derived from still earns it; the other
    // two round to the nearest ten. The first is also held at 10 or more, so a very low score
    // cannot make it zero, the value that stands for no wins.
    const auto down10 = [](double v) { return static_cast<int>(std::floor(v / 10.0)) * 10; };
    const auto near10 = [](double v) { return static_cast<int>(std::lround(v / 10.0)) * 10; };
    std::array<int, 3> stars = {std::max(10, down10(first)), near10(Percentile(careful, 0.5)),
                                near10(Percentile(careful, 0.75))};
    // The second star must be settled before the third, which is measured against the lifted
    // value.
    if (stars[1] < stars[0] + 10) stars[1] = stars[0] + 10;
    if (stars[2] < stars[1] + 10) stars[2] = stars[1] + 10;
    return stars;
}

// Ordered by level, then strength, then run: two levels with runs = 3 make 12 jobs. The pointers
// in levels must not be null.
std::vector<PlayJob> CalibrationJobs(const std::vector<std::shared_ptr<Level>>& levels, int runs) {
    std::vector<PlayJob> jobs;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        for (Strength s : {Strength::Careful, Strength::Casual}) {
            for (int r = 0; r < runs; ++r) {
                PlayJob j;
                j.level = i;
                j.kind = PlayJob::Kind::Game;
                j.strength = s;
                // Seeded from the level's own number, not its place in the list, so calibrating a
                // subset of the levels gives each one the same seeds as a full run.
                j.seed = RunSeed(levels[i]->Num, s, r);
                jobs.push_back(j);
            }
        }
    }
    return jobs;
}

// Sorts each game into its level's row by the job's level index, which must lie within the same
// levels list the jobs were made from. A level with no results keeps zero counts and its shipped
// stars.
std::vector<LevelCalibration> Summarise(const std::vector<std::shared_ptr<Level>>& levels,
                                        const std::vector<PlayJob>& jobs,
                                        const std::vector<PlayResult>& results) {
    std::vector<LevelCalibration> rows(levels.size());
    std::vector<std::vector<int>> carefulShots(levels.size()), casualShots(levels.size());
    std::vector<std::vector<int>> carefulAll(levels.size()), casualAll(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        rows[i].num = levels[i]->Num;
        rows[i].shipped = {levels[i]->FirstStarScore, levels[i]->SecondStarScore,
                           levels[i]->ThirdStarScore};
    }
    // Stops at the shorter list, so jobs without a result are left out of the statistics rather
    // than counted as failures.
    for (std::size_t k = 0; k < jobs.size() && k < results.size(); ++k) {
        if (jobs[k].kind != PlayJob::Kind::Game) continue;
        LevelCalibration& row = rows[jobs[k].level];
        const PlayRun& run = results[k].run;
        const bool careful = jobs[k].strength == Strength::Careful;
        StrengthStats& s = careful ? row.careful : row.casual;
        // The budget is read from the runs themselves, so it stays 0 for a level that has none.
        row.budget = std::max(row.budget, run.budget);
        ++s.runs;
        // Won and lost are counted independently: a run that ends as neither, for instance with
        // its shots spent, shows up in runs alone. Wins and losses therefore need not add up to
        // runs.
        if (run.lost) ++s.lost;
        (careful ? carefulAll : casualAll)[jobs[k].level].push_back(run.shots);
        if (run.won) {
            ++s.wins;
            s.wonScores.push_back(run.score);
            (careful ? carefulShots : casualShots)[jobs[k].level].push_back(run.shots);
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The tuples hold pointers, so the sort and the median below land in the row itself and
        // not in a copy.
        for (auto [s, won, all] : {std::tuple{&rows[i].careful, &carefulShots[i], &carefulAll[i]},
                                   std::tuple{&rows[i].casual, &casualShots[i], &casualAll[i]}}) {
            std::sort(s->wonScores.begin(), s->wonScores.end());
            // Runs that were not won stand in just when there is no win at all, so one win among
            // twenty games sets the median by itself.
            s->medianShots = Median(won->empty() ? *all : *won);
        }
        rows[i].proposed = ProposeStars(rows[i].careful.wonScores, rows[i].casual.wonScores);
    }
    return rows;
}

// Builds the untouched run first, then the first shots colour by colour, then the careful games.
// The index becomes the level of each job and must be the level's position in the list the runner
// is given.
PlayCheck PlayChecks(const Level& level, std::size_t index, float aimStep, int games) {
    PlayCheck check;
    PlayJob still;
    still.level = index;
    still.kind = PlayJob::Kind::Still;
    check.jobs.push_back(still);
    // A step of zero or less takes the empty list; besides skipping the shots, this keeps the
    // angle loop below from running forever.
    for (BallColor color : aimStep > 0 ? LevelColors(level) : std::vector<BallColor>{}) {
        // The angle is a running float sum, so the small slack lets the last aim through when
        // rounding carries it just past 80. A step of 20 gives nine shots per colour, from -80 to
        // 80.
        for (float a = -80; a <= 80.001f; a += aimStep) {
            PlayJob shot;
            shot.level = index;
            shot.kind = PlayJob::Kind::Shot;
            shot.color = color;
            shot.degrees = a;
            check.jobs.push_back(shot);
        }
    }
    for (int r = 0; r < games; ++r) {
        PlayJob game;
        game.level = index;
        game.kind = PlayJob::Kind::Game;
        game.strength = Strength::Careful;
        // The same seeds as the careful games of CalibrationJobs for this level, so the
        // validator's game r matches calibration's run r.
        game.seed = RunSeed(level.Num, Strength::Careful, r);
        check.jobs.push_back(game);
    }
    return check;
}

// first is where this check's results begin in a list that may hold several levels' results one
// after another. A list that is too short throws from at(), unlike Summarise, which stops early.
std::vector<std::string> PlayCheck::Problems(const Level&, const std::vector<PlayResult>& results,
                                             std::size_t first) const {
    std::vector<std::string> problems;
    int wins = 0, games = 0;
    const PlayJob* worst = nullptr;
    int worstTaken = 0, colored = 0;
    for (std::size_t k = 0; k < jobs.size(); ++k) {
        const PlayJob& job = jobs[k];
        const PlayResult& r = results.at(first + k);
        switch (job.kind) {
            case PlayJob::Kind::Still:
                // For the untouched run, a is the number of coloured balls at the start and b the
                // number left at the end. Zero at the start is reported by itself, since there is
                // nothing to compare.
                if (r.a == 0) {
                    problems.push_back("the level never came into play");
                } else if (r.b < r.a) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf,
                                  "falls apart untouched: %d of its %d coloured balls gone after "
                                  "%.0f s without a shot",
                                  r.a - r.b, r.a, static_cast<double>(kStillSeconds));
                    problems.emplace_back(buf);
                }
                break;
            case PlayJob::Kind::Shot:
                // For a shot, a is the coloured ball count and b how many were taken. The largest
                // count over all the shots serves as the level's total.
                colored = std::max(colored, r.a);
                // Strictly greater, so of several equally heavy shots the earliest in job order is
                // the one named, and worst stays null while no shot takes anything.
                if (r.b > worstTaken) {
                    worstTaken = r.b;
                    worst = &job;
                }
                break;
            case PlayJob::Kind::Game:
                ++games;
                if (r.run.won) ++wins;
                break;
        }
    }
    // Whole-number form of "more than a third", free of rounding: with 30 coloured balls, taking
    // 10 passes and 11 is reported.
    if (worst && worstTaken * 3 > colored) {
        char buf[200];
        std::snprintf(buf, sizeof buf,
                      "one shot takes too much: a first shot of colour %d at %.0f degrees takes "
                      "%d of its %d coloured balls (a third at most)",
                      static_cast<int>(worst->color), static_cast<double>(worst->degrees),
                      worstTaken, colored);
        problems.emplace_back(buf);
    }
    // With no games asked for there is no evidence either way, so nothing is said.
    if (games > 0 && wins == 0) {
        problems.push_back("the careful player cannot win it: no win in " +
                           std::to_string(games) + " games");
    }
    return problems;
}

// ---- the table

std::string FormatTable(const std::vector<LevelCalibration>& rows) {
    // The columns and their order must match the format in ParseTable. One decimal is enough to
    // carry a median of whole numbers exactly. The won scores are not written.
    std::ostringstream out;
    out << "level\tbudget\tcareful_runs\tcareful_wins\tcareful_lost\tcareful_median_shots\t"
           "casual_runs\tcasual_wins\tcasual_lost\tcasual_median_shots\tproposed_stars\t"
           "shipped_stars\n";
    for (const LevelCalibration& r : rows) {
        char buf[320];
        std::snprintf(buf, sizeof buf, "%d\t%d\t%d\t%d\t%d\t%.1f\t%d\t%d\t%d\t%.1f\t%d %d %d\t%d %d %d\n",
                      r.num, r.budget, r.careful.runs, r.careful.wins, r.careful.lost,
                      r.careful.medianShots, r.casual.runs, r.casual.wins, r.casual.lost,
                      r.casual.medianShots, r.proposed[0], r.proposed[1], r.proposed[2],
                      r.shipped[0], r.shipped[1], r.shipped[2]);
        out << buf;
    }
    return out.str();
}

// Keeps a line only if all 16 numbers are read. The header fails at the first one, so it is
// dropped without special handling, as are blank and cut-off lines. wonScores stays empty in the
// rows returned.
std::vector<LevelCalibration> ParseTable(const std::string& text) {
    std::vector<LevelCalibration> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        LevelCalibration r;
        if (std::sscanf(line.c_str(), "%d\t%d\t%d\t%d\t%d\t%lf\t%d\t%d\t%d\t%lf\t%d %d %d\t%d %d %d",
                        &r.num, &r.budget, &r.careful.runs, &r.careful.wins, &r.careful.lost,
                        &r.careful.medianShots, &r.casual.runs, &r.casual.wins, &r.casual.lost,
                        &r.casual.medianShots, &r.proposed[0], &r.proposed[1], &r.proposed[2],
                        &r.shipped[0], &r.shipped[1], &r.shipped[2]) == 16)
            rows.push_back(r);
    }
    return rows;
}

// ---- the curve

namespace {

// A small drawing surface over the image. The font is borrowed: PlotCurve opens and closes it, and
// while it is null Text draws nothing.
struct Canvas {
    engine::Image img;
    TTF_Font* font = nullptr;

    // Both corners are included and may come in either order, so equal y values draw a line one
    // pixel thick.
    void Rect(int x0, int y0, int x1, int y1, engine::Color32 c) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) img.SetPixel(x, y, c);
    }
    // Stamps dots about half a pixel apart along the longer axis, so a steep line has no gaps. At
    // least one step is taken, which avoids dividing by zero when both ends coincide.
    void Line(float x0, float y0, float x1, float y1, engine::Color32 c, float width) {
        const float len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
        const int steps = std::max(1, static_cast<int>(len * 2));
        for (int i = 0; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, c);
        }
    }
    // Fills the pixels whose centres lie within the radius, with hard edges.
    void Dot(float cx, float cy, float r, engine::Color32 c) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                const float dx = static_cast<float>(x) + 0.5f - cx;
                const float dy = static_cast<float>(y) + 0.5f - cy;
                if (dx * dx + dy * dy <= r * r) img.SetPixel(x, y, c);
            }
    }
    // y is the top of the text, and x its left edge, or its right edge when right is set. Any
    // failure to render just leaves the label out.
    void Text(int x, int y, const std::string& s, engine::Color32 c, bool right = false) {
        if (!font || s.empty()) return;
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{c.r, c.g, c.b, 255});
        if (!surface) return;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
        // Freed before the conversion is checked, so a failed conversion does not leak it.
        SDL_FreeSurface(surface);
        if (!rgba) return;
        if (right) x -= rgba->w;
        const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
        for (int j = 0; j < rgba->h; ++j) {
            for (int i = 0; i < rgba->w; ++i) {
                // Rows are stepped by pitch, since a surface may pad them beyond four bytes per
                // pixel. In this format on a little-endian machine the fourth byte is the alpha.
                const std::uint8_t* p = px + j * rgba->pitch + i * 4;
                const float a = p[3] / 255.0f;
                if (a <= 0) continue;
                const engine::Color32 under = img.GetPixel(x + i, y + j);
                // Blends the text over what is already drawn: at half coverage, 40 over 250 gives
                // 145.
                const auto mix = [a](std::uint8_t u, std::uint8_t v) {
                    return static_cast<std::uint8_t>(std::lround(u + (v - u) * a));
                };
                img.SetPixel(x + i, y + j, {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b), 255});
            }
        }
        SDL_FreeSurface(rgba);
    }
};

}  // namespace

// Paints in layers, later over earlier: grid, pack bands, curves, axes, labels. Rows are spaced
// evenly in the order given, whatever their level numbers.
bool PlotCurve(const std::vector<LevelCalibration>& rows, const std::string& pngPath,
               int packSize) {
    if (rows.empty()) return false;
    constexpr int W = 1800, H = 1000;
    constexpr int left = 90, right = 30, top = 60, mid = 500, bottom = 70;
    Canvas cv{engine::Image(W, H, {250, 250, 247, 255})};
    // Text is optional: without the library or a font file the chart is still drawn and saved,
    // just without labels.
    const bool ttf = TTF_WasInit() || TTF_Init() == 0;
    const std::string fontPath = art::Catalog::FontPath(art::FontRole::Latin);
    if (ttf && !fontPath.empty()) cv.font = TTF_OpenFont(fontPath.c_str(), 15);

    const engine::Color32 ink{40, 40, 48, 255}, grid{222, 222, 216, 255};
    const engine::Color32 careful{36, 92, 200, 255}, casual{226, 120, 30, 255};
    const engine::Color32 budget{150, 150, 150, 255};
    const int n = static_cast<int>(rows.size());
    const float plotW = static_cast<float>(W - left - right);
    // The middle of row i's equal share of the width, so a single row sits in the centre and no
    // point touches an edge.
    const auto X = [&](int i) {
        return static_cast<float>(left) + plotW * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    };
    // Top panel: win rate 0..100 %.
    const int winTop = top, winBottom = mid - 40;
    const auto WY = [&](double rate) {
        return static_cast<float>(winBottom) - static_cast<float>(rate) * static_cast<float>(winBottom - winTop);
    };
    // Bottom panel: shots, 0 .. the largest budget.
    int maxShots = 1;
    for (const LevelCalibration& r : rows)
        maxShots = std::max({maxShots, r.budget, static_cast<int>(std::ceil(r.careful.medianShots)),
                             static_cast<int>(std::ceil(r.casual.medianShots))});
    // Rounded up to a full ten, so 41 becomes 50 and 40 stays. It is at least 10, which also keeps
    // the division in SY away from zero.
    maxShots = (maxShots + 9) / 10 * 10;
    const int shotTop = mid + 20, shotBottom = H - bottom;
    const auto SY = [&](double shots) {
        return static_cast<float>(shotBottom) -
               static_cast<float>(shots / maxShots) * static_cast<float>(shotBottom - shotTop);
    };

    for (int k = 0; k <= 4; ++k) {
        const float y = WY(k * 0.25);
        cv.Rect(left, static_cast<int>(y), W - right, static_cast<int>(y), grid);
        cv.Text(left - 8, static_cast<int>(y) - 9, std::to_string(k * 25) + " %", ink, true);
    }
    const float y80 = WY(0.8);
    for (int x = left; x < W - right; x += 8) cv.Rect(x, static_cast<int>(y80), x + 3, static_cast<int>(y80), {200, 60, 60, 255});
    for (int k = 0; k <= 5; ++k) {
        const double v = maxShots * k / 5.0;
        const float y = SY(v);
        cv.Rect(left, static_cast<int>(y), W - right, static_cast<int>(y), grid);
        cv.Text(left - 8, static_cast<int>(y) - 9, std::to_string(static_cast<int>(v)), ink, true);
    }
    // Packs: a light band on every other one and its number underneath.
    if (packSize > 0) {
        // The last pack may be short: 25 rows in packs of 10 make three bands, the third half as
        // wide.
        for (int p = 0; p * packSize < n; ++p) {
            const float x0 = static_cast<float>(left) + plotW * static_cast<float>(p * packSize) / static_cast<float>(n);
            const float x1 = static_cast<float>(left) + plotW * static_cast<float>(std::min(n, (p + 1) * packSize)) / static_cast<float>(n);
            if (p % 2 == 1) {
                for (int y = winTop; y <= shotBottom; ++y)
                    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x)
                        if (y < winBottom || y > shotTop) {
                            engine::Color32 c = cv.img.GetPixel(x, y);
                            // Recolours just the near-white background, so the grid and the dashed
                            // line already drawn stay visible. This is why the bands come after
                            // the grid and before the curves.
                            if (c.r > 240) cv.img.SetPixel(x, y, {238, 240, 246, 255});
                        }
            }
            // Beyond 20 full packs every other number is left out to keep them from running
            // together.
            const int every = n / packSize > 20 ? 2 : 1;
            if (p % every == 0)
                cv.Text(static_cast<int>((x0 + x1) / 2) - 6, shotBottom + 8, std::to_string(p + 1), ink);
        }
        cv.Text(left, shotBottom + 30, "pack", ink);
    }
    const float dot = n > 200 ? 1.6f : 3.0f;
    const float lw = n > 200 ? 1.2f : 2.0f;
    for (int i = 0; i < n; ++i) {
        const LevelCalibration& r = rows[static_cast<std::size_t>(i)];
        if (i > 0) {
            const LevelCalibration& q = rows[static_cast<std::size_t>(i - 1)];
            // Each segment reaches back to the previous row, so the first row has dots alone.
            // Within a segment the careful line is drawn last and covers the casual one where they
            // meet.
            cv.Line(X(i - 1), SY(q.budget), X(i), SY(r.budget), budget, lw);
            cv.Line(X(i - 1), WY(q.casual.WinRate()), X(i), WY(r.casual.WinRate()), casual, lw);
            cv.Line(X(i - 1), WY(q.careful.WinRate()), X(i), WY(r.careful.WinRate()), careful, lw);
            cv.Line(X(i - 1), SY(q.casual.medianShots), X(i), SY(r.casual.medianShots), casual, lw);
            cv.Line(X(i - 1), SY(q.careful.medianShots), X(i), SY(r.careful.medianShots), careful, lw);
        }
        cv.Dot(X(i), WY(r.careful.WinRate()), dot, careful);
        cv.Dot(X(i), WY(r.casual.WinRate()), dot, casual);
        cv.Dot(X(i), SY(r.careful.medianShots), dot, careful);
        cv.Dot(X(i), SY(r.casual.medianShots), dot, casual);
    }
    cv.Rect(left, winTop, left, winBottom, ink);
    cv.Rect(left, winBottom, W - right, winBottom, ink);
    cv.Rect(left, shotTop, left, shotBottom, ink);
    cv.Rect(left, shotBottom, W - right, shotBottom, ink);
    char title[200];
    std::snprintf(title, sizeof title, "Levels %d to %d: win rate within the move budget", rows.front().num,
                  rows.back().num);
    cv.Text(left, 18, title, ink);
    cv.Text(left, mid - 10, "Shots used (median of won runs) and the move budget", ink);
    const int lx = W - right - 470;
    cv.Rect(lx, 26, lx + 24, 28, careful);
    cv.Text(lx + 30, 18, "careful player", ink);
    cv.Rect(lx + 160, 26, lx + 184, 28, casual);
    cv.Text(lx + 190, 18, "casual player", ink);
    cv.Rect(lx + 310, 26, lx + 334, 28, budget);
    cv.Text(lx + 340, 18, "move budget", ink);
    cv.Text(W - right, static_cast<int>(y80) - 20, "80 %", {200, 60, 60, 255}, true);
    if (cv.font) TTF_CloseFont(cv.font);
    return cv.img.SavePNG(pngPath);
}

}  // namespace Tundrix_Engine
