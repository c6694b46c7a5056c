// tundrix-art: looks at the game's generated art and sound outside the game.
//
//   tundrix-art --contact-sheet FILE.png   every sprite, figure and icon on one labelled sheet
//   tundrix-art --wav-dir DIR              every clip as a 16-bit WAV file
//   tundrix-art --preview FILE.png [--size WxH] [--color-blind]
//                                          a field of balls drawn by the game's renderer
//   tundrix-art --menu-preview FILE.png [--size WxH]
//                                          the main menu and a dialog in the interface skin
//   tundrix-art --stats                    start-up cost and memory of making the catalog
//   tundrix-art --palette                  colour distances of the ball palette
#include "app/identity.h"
#include "art/audio_analysis.h"
#include "art/canvas.h"
#include "art/catalog.h"
#include "art/color_vision.h"
#include "art/names.h"
#include "art/palette.h"
#include "art/preview.h"
#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using art::Canvas;
using art::Color;

// An empty path means that job was not asked for, so main tests each string before running it. The
// one size serves both previews, and only Stats reads the thread count.
struct Options {
    std::string sheet, wavDir, preview, menu;
    int width = 540, height = 960;
    bool colorBlind = false;
    int threads = 0;
    bool stats = false;
    bool palette = false;
};

void Usage() {
    std::fprintf(stderr,
                 "usage: tundrix-art [--contact-sheet FILE.png] [--wav-dir DIR]\n"
                 "                   [--preview FILE.png [--size WxH] [--color-blind]]\n"
                 "                   [--menu-preview FILE.png [--size WxH]]\n"
                 "                   [--stats [--threads N]] [--palette]\n");
}

// False sends main to the usage text: for an unknown option, a missing value or a command line
// that asks for no job. A repeated option keeps its last value.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Steps the loop's own index past the value, so the for loop does not read the value again
        // as an option. The argument is taken as it stands, even when it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        if (a == "--contact-sheet") {
            if (!value(o.sheet)) return false;
        } else if (a == "--wav-dir") {
            if (!value(o.wavDir)) return false;
        } else if (a == "--preview") {
            if (!value(o.preview)) return false;
        } else if (a == "--menu-preview") {
            if (!value(o.menu)) return false;
        } else if (a == "--size") {
            std::string s;
            // Both numbers must be read: "800x600" converts two and passes, "800" converts one and
            // is refused.
            if (!value(s) || std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2)
                return false;
        } else if (a == "--threads") {
            std::string s;
            if (!value(s)) return false;
            // Text that is not a number gives 0, the same as leaving the option out.
            o.threads = std::atoi(s.c_str());
        } else if (a == "--color-blind") {
            o.colorBlind = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--palette") {
            o.palette = true;
        } else {
            return false;
        }
    }
    // Modifiers alone are not enough: "--size 800x600" parses without error but still returns
    // false here, because it names nothing to make.
    return !o.sheet.empty() || !o.wavDir.empty() || !o.preview.empty() || !o.menu.empty() ||
           o.stats || o.palette;
}

// Labels through SDL_ttf, rendered into canvases.
class Labeler {
  public:
    // A failed start or a missing font leaves font_ null. Draw then does nothing, so pictures
    // still come out, only without their words.
    explicit Labeler(int size) {
        if (TTF_Init() != 0) return;
        std::string path = art::Catalog::FontPath(art::FontRole::Latin);
        if (!path.empty()) font_ = TTF_OpenFont(path.c_str(), size);
    }
    // The font has to be closed while SDL_ttf is still up. The library counts its starts, so the
    // two labelers alive together in ContactSheet do not shut it down for each other.
    ~Labeler() {
        if (font_) TTF_CloseFont(font_);
        TTF_Quit();
    }
    // `text` in `color` with its top-left at (x, y).
    void Draw(Canvas& canvas, const std::string& text, int x, int y, SDL_Color color) {
        if (!font_ || text.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), color);
        if (!s) return;
        // RGBA32 fixes the order of the bytes in memory as red, green, blue, alpha on any machine,
        // which is what the p[0] to p[3] reads below depend on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return;
        SDL_LockSurface(rgba);
        for (int j = 0; j < rgba->h; ++j) {
            // Rows are stepped by the pitch, since a surface may pad its rows beyond four bytes a
            // pixel.
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + j * rgba->pitch;
            for (int i = 0; i < rgba->w; ++i) {
                const std::uint8_t* p = row + i * 4;
                // The glyph's coverage goes in as the blend weight while the colour itself stays
                // opaque, so the soft edges of the letters mix with what is already on the canvas.
                canvas.Blend(x + i, y + j, Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f},
                             p[3] / 255.0f);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }

  private:
    TTF_Font* font_ = nullptr;
};

// Multiplies, so white areas take the full tint, black ones stay black and alpha is left alone. It
// works on a copy, which lets ContactSheet tint the same ball eight times.
Canvas Tinted(const Canvas& c, Color tint) {
    Canvas out = c;
    for (art::Px& p : out.MutablePixels()) {
        p.r *= tint.r;
        p.g *= tint.g;
        p.b *= tint.b;
    }
    return out;
}

// A canvas of the sprite, scaled to fit a `box` square, centred.
Canvas Thumb(const Canvas& src, int box) {
    // The smaller ratio keeps the proportions, and the cap of 1 means small art is never enlarged.
    // With a box of 128, a 256x128 sprite gets 0.5 and becomes 128x64, while a 64x32 one keeps its
    // size.
    float k = std::min(1.0f, std::min(static_cast<float>(box) / static_cast<float>(src.Width()),
                                      static_cast<float>(box) / static_cast<float>(src.Height())));
    // A very thin sprite could round down to nothing: 1000x4 in a box of 128 gives a height of
    // 0.5, cut to 0, and is held at 1 here.
    int w = std::max(1, static_cast<int>(static_cast<float>(src.Width()) * k));
    int h = std::max(1, static_cast<int>(static_cast<float>(src.Height()) * k));
    return src.Resized(w, h);
}

void Checker(Canvas& c, int x0, int y0, int w, int h) {
    const Color bg = art::DefaultBackdropColor();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Squares of 12 pixels counted from the tile's own corner, so each tile starts with
            // the same shade wherever it sits. At x = 11 the sum is 0 and light, at x = 12 it is 1
            // and dark.
            bool odd = ((x / 12) + (y / 12)) % 2 != 0;
            c.Blend(x0 + x, y0 + y, art::Shade(bg, odd ? 0.82f : 0.95f), 1.0f);
        }
    }
}

// Works in two passes: the first counts groups and rows to size the canvas, the second draws. Both
// must advance by the same amounts, or the last rows fall outside the sheet.
int ContactSheet(const std::string& path) {
    art::Catalog catalog({.sounds = false});
    // Whole division gives 17 columns. The last tile starts at 16 * 150 + 10 = 2410 and ends at
    // 2550, inside the sheet.
    constexpr int kSheetW = 2560, kCell = 150, kThumb = 128, kLabelH = 20, kCols = kSheetW / kCell;
    // Lay out first to know the height.
    std::vector<std::string_view> groups;
    // Groups are kept in the order they first appear in the catalog, which is also the order they
    // are drawn in.
    for (auto name : catalog.SpriteNames()) {
        auto g = catalog.FindSpriteInfo(name)->group;
        if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    }
    int rows = 0;
    for (auto g : groups) {
        int n = 0;
        for (auto name : catalog.SpriteNames()) n += catalog.FindSpriteInfo(name)->group == g;
        // Rounds up to whole rows: 17 sprites need (17 + 16) / 17 = 1 row, 18 need 2. Each group
        // starts a row of its own, so the rounding is done per group.
        rows += (n + kCols - 1) / kCols;
    }
    const int headerH = 44;
    const int realSizeH = 420;
    // The 80 is the title strip, matching where y starts below. The real-size block includes its
    // own header in its 420 pixels, so that header is not counted among the groups.
    const int height =
        80 + static_cast<int>(groups.size()) * headerH + rows * (kCell + kLabelH) + realSizeH;
    Canvas sheet(kSheetW, height);
    sheet.Fill([](art::Vec2) { return -1.0f; }, Color{0.13f, 0.12f, 0.18f, 1});
    Labeler big(30), small(14);
    big.Draw(sheet, "Tundrix art: every sprite (tinted ones shown in ball colours)", 20, 18,
             {255, 255, 255, 255});

    const auto& palette = art::BallPalette();
    int y = 80;
    int tintIndex = 0;
    for (auto g : groups) {
        big.Draw(sheet, std::string(g), 20, y + 4, {255, 214, 90, 255});
        y += headerH;
        int col = 0;
        for (auto name : catalog.SpriteNames()) {
            const art::SpriteInfo* info = catalog.FindSpriteInfo(name);
            if (info->group != g) continue;
            int x = col * kCell + 10;
            Checker(sheet, x, y, kCell - 10, kCell - 10);
            Canvas src = Canvas::FromImage(catalog.Sprite(name).GetTexture()->GetImage());
            if (info->tinted) {
                // Cycles through palette entries 1 to 8 and leaves entry 0 out; the ninth tinted
                // sprite is back at entry 1. The count runs on across groups, so a new group does
                // not restart the colours.
                src = Tinted(src, palette[static_cast<std::size_t>(1 + tintIndex % 8)]);
                ++tintIndex;
            }
            Canvas t = Thumb(src, kThumb);
            // Centres the thumbnail in the 140 pixel tile: one 128 wide gets a margin of 6 on each
            // side.
            sheet.Draw(t, x + (kCell - 10 - t.Width()) / 2, y + (kCell - 10 - t.Height()) / 2);
            small.Draw(sheet, std::string(name), x, y + kCell - 8, {230, 230, 240, 255});
            if (++col == kCols) {
                col = 0;
                y += kCell + kLabelH;
            }
        }
        // Closes a row that is only partly filled. After exactly 17 sprites the loop has already
        // moved down and col is 0; moving again would leave a blank row that the height did not
        // allow for.
        if (col != 0) y += kCell + kLabelH;
    }

    // Balls at the sizes the game draws them: 55 px at 540 × 960, 150 px on a large window.
    big.Draw(sheet, "balls at drawn size (55 px and 150 px), plain and colour-blind style", 20,
             y + 6, {255, 214, 90, 255});
    y += headerH;
    Canvas ball = Canvas::FromImage(catalog.Sprite(art::sprite::kBall).GetTexture()->GetImage());
    Canvas gloss =
        Canvas::FromImage(catalog.Sprite(art::sprite::kBallGloss).GetTexture()->GetImage());
    // The order must follow palette entries 1 to 8, because the loop below pairs figures[i] with
    // palette[i + 1].
    const std::string_view figures[] = {
        art::sprite::kBallFigureWhite,  art::sprite::kBallFigureBlack,
        art::sprite::kBallFigureGreen,  art::sprite::kBallFigureAqua,
        art::sprite::kBallFigureRed,    art::sprite::kBallFigureBlue,
        art::sprite::kBallFigureYellow, art::sprite::kBallFigureViolet};
    Checker(sheet, 10, y, kSheetW - 20, realSizeH - headerH - 10);
    int x = 20;
    for (int i = 0; i < 8; ++i) {
        Canvas b = Tinted(ball, palette[static_cast<std::size_t>(i + 1)]);
        // The gloss goes on after the tint, so its highlights keep their own colour instead of
        // being multiplied by the ball's.
        b.Draw(gloss);
        Canvas f = Canvas::FromImage(catalog.Sprite(figures[i]).GetTexture()->GetImage());
        // The canvases are about 1.11 times the ball sizes named in the heading: 61 for 55 and 166
        // for 150. The eight small ones end at x = 529, clear of the large ones that start at 600.
        sheet.Draw(b.Resized(61, 61), x, y + 10);
        sheet.Draw(f.Resized(61, 61), x, y + 80);
        sheet.Draw(b.Resized(166, 166), 600 + i * 170, y + 10);
        sheet.Draw(f.Resized(166, 166), 600 + i * 170, y + 180);
        x += 64;
    }
    return sheet.ToImage().SavePNG(path) ? 0 : 1;
}

// RenderMenuPreview hands back the picture and, separately, a list of labels. The words are
// painted on here, each centred on its label's position.
int MenuPreview(const std::string& path, const art::PreviewOptions& options) {
    art::Catalog catalog({.sounds = false});
    std::vector<art::PreviewLabel> labels;
    engine::Image img = art::RenderMenuPreview(catalog, options, labels);
    // No picture was made, so there is nothing to label or save, and main reports failure.
    if (img.Empty()) return 1;
    Canvas canvas = Canvas::FromImage(img);
    for (const art::PreviewLabel& l : labels) {
        // The interface's label style: white text with a dark outline and a drop shadow.
        Labeler font(l.size);
        // The text is first drawn alone at the corner of an empty canvas, so that its inked size
        // can be measured and its silhouette taken. Words wider than the picture are cut off here.
        Canvas text(img.Width(), img.Height());
        font.Draw(text, l.text, 0, 0, {255, 255, 255, 255});
        int w = 0, h = 0;
        for (int y = 0; y < text.Height(); ++y) {
            for (int x = 0; x < text.Width(); ++x) {
                // Finds the right and bottom edges of the ink, measured from the corner. If the
                // last inked column is 99, w is 100, and a label centred at x = 270 starts at 220.
                if (text.Get(x, y).a > 0) {
                    w = std::max(w, x + 1);
                    h = std::max(h, y + 1);
                }
            }
        }
        Canvas outline = text.Silhouette(art::ui::kTextShadow);
        int x0 = l.x - w / 2, y0 = l.y - h / 2;
        // The order matters: the blurred shadow lies lowest and 3 pixels down, the outline covers
        // it, and the white text goes on last.
        canvas.Draw(outline.Blurred(2.0f), x0, y0 + 3);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                // Stamps the silhouette over a rounded patch. Offsets such as (2, 1), with a sum
                // of 5, are kept, while the four corners, with a sum of 8, are dropped, which
                // rounds the outline.
                if (dx * dx + dy * dy <= 5) canvas.Draw(outline, x0 + dx, y0 + dy);
            }
        }
        canvas.Draw(text, x0, y0);
    }
    return canvas.ToImage().SavePNG(path) ? 0 : 1;
}

int WriteWavs(const std::string& dir) {
    std::error_code ec;
    // With an error code this call does not throw. A folder that could not be made shows up below,
    // when each file fails to be written.
    std::filesystem::create_directories(dir, ec);
    art::Catalog catalog({.keepSamples = true});
    int failed = 0;
    for (auto name : catalog.ClipNames()) {
        const art::Pcm* pcm = catalog.Samples(name);
        std::string file = dir + "/" + std::string(name) + ".wav";
        // One clip that fails is reported and counted, and the rest are still written. Any failure
        // makes the whole job return 1.
        if (!pcm || !art::WriteWav(file, *pcm)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ++failed;
            continue;
        }
        art::PcmReport r = art::Analyze(*pcm);
        std::printf(
            "%-18s %5.2f s  peak %6.1f dBFS  loudness %6.1f LUFS  edges %.4f/%.4f  step %.3f\n",
            std::string(name).c_str(), static_cast<double>(pcm->Seconds()),
            static_cast<double>(r.peakDbfs), static_cast<double>(r.loudness),
            static_cast<double>(r.firstAbs), static_cast<double>(r.lastAbs),
            static_cast<double>(r.maxStep));
    }
    return failed == 0 ? 0 : 1;
}

// The second number in statm is the resident set in pages; with 4096 byte pages each counts as 4
// KiB. If the file cannot be read the result is 0.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// What the main menu shows: the assets the first frame waits for.
constexpr std::string_view kMenuSprites[] = {art::sprite::kBackdrop,
                                             art::sprite::kVignette,
                                             art::sprite::kPanel,
                                             art::sprite::kPanelHeader,
                                             art::sprite::kButtonGreen,
                                             art::sprite::kButtonBlue,
                                             art::sprite::kButtonOrange,
                                             art::sprite::kButtonPurple,
                                             art::sprite::kButtonRoundBlue,
                                             art::sprite::kButtonRoundGreen,
                                             art::sprite::kButtonRoundOrange,
                                             art::sprite::kIconPlay,
                                             art::sprite::kIconEndless,
                                             art::sprite::kIconAdventure,
                                             art::sprite::kIconLevels,
                                             art::sprite::kIconSettings,
                                             art::sprite::kIconLeaderboard,
                                             art::sprite::kIconSignIn,
                                             art::sprite::kIconShare,
                                             art::sprite::kIconLike,
                                             art::sprite::kIconSocial,
                                             art::sprite::kIconMoreGames,
                                             art::sprite::kIconGold,
                                             art::sprite::kIconQuit,
                                             art::sprite::kBall,
                                             art::sprite::kBallGloss,
                                             art::sprite::kSolidWhite,
                                             art::sprite::kScreenShade};

// Milliseconds as a fraction. The steady clock does not jump when the system time is changed.
double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// All the times are counted from the same start, so each printed figure includes the ones before
// it. The first memory reading must come before the catalog is built, the second while it is still
// alive.
int Stats(int threads) {
    long before = ResidentKiB();
    auto t0 = std::chrono::steady_clock::now();
    art::Catalog catalog({.threads = threads});
    double constructed = Since(t0);
    // The sprites themselves are not used; they are asked for so that the time taken to get them
    // is measured.
    for (auto name : kMenuSprites) catalog.Sprite(name);
    catalog.Clip(art::clip::kClick);
    double menu = Since(t0);
    catalog.Clip(art::clip::kMusicMenu);
    double music = Since(t0);
    catalog.WaitAll();
    double all = Since(t0);
    long after = ResidentKiB();
    art::CatalogStats s = catalog.Stats();
    std::printf("catalog: %d sprites, %d clips, %d background workers, %u cores\n", s.sprites,
                s.clips, s.threads, std::thread::hardware_concurrency());
    std::printf(
        "constructor %.1f ms; main menu art ready at %.0f ms; menu music at %.0f ms; "
        "everything at %.0f ms\n",
        constructed, menu, music, all);
    // This adds up the work of all threads, so it can be larger than the elapsed time printed
    // above it.
    std::printf("generation CPU time %.0f ms (all threads)\n", s.generateSeconds * 1000.0);
    std::printf("memory: %.1f MiB pixels, %.1f MiB samples; resident set grew by %.1f MiB\n",
                static_cast<double>(s.imageBytes) / 1048576.0,
                static_cast<double>(s.sampleBytes) / 1048576.0,
                static_cast<double>(after - before) / 1024.0);
    return 0;
}

// For each kind of colour vision, finds the two ball colours that are hardest to tell apart. Both
// are passed through the simulation first, and the distance is taken between the results.
int PaletteReport() {
    const char* names[] = {"White", "Black", "Green", "Aqua", "Red", "Blue", "Yellow", "Violet"};
    const auto& p = art::BallPalette();
    for (art::ColorVision v : art::kAllColorVisions) {
        float worst = 1e9f;
        int wa = 0, wb = 0;
        for (int i = 1; i <= 8; ++i) {
            // Starting at i + 1 visits each of the 28 pairs once and never compares a colour with
            // itself.
            for (int j = i + 1; j <= 8; ++j) {
                float d = art::DeltaE2000(art::Simulate(p[static_cast<std::size_t>(i)], v),
                                          art::Simulate(p[static_cast<std::size_t>(j)], v));
                if (d < worst) {
                    worst = d;
                    wa = i;
                    wb = j;
                }
            }
        }
        // The palette is counted from 1 here and the names from 0, hence the minus one.
        std::printf("%-13s closest pair %s-%s at dE2000 %.1f\n",
                    std::string(art::ToString(v)).c_str(), names[wa - 1], names[wb - 1],
                    static_cast<double>(worst));
    }
    return 0;
}

}  // namespace

// Exits with 0 when every requested job worked, 1 when at least one failed and 2 for a bad command
// line. Several jobs can be asked for in one run.
int main(int argc, char** argv) {
    Tundrix_Engine::SetGameIdentity();
    Options o;
    if (!Parse(argc, argv, o)) {
        Usage();
        return 2;
    }
    // Set before any job runs, so that SDL and OpenAL Soft need no display or sound device. The
    // final 0 keeps a value already present in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Debug::SetQuiet(true);
    int rc = 0;
    // Results are combined with or, so a failure is remembered and the later jobs still run.
    if (o.stats) rc |= Stats(o.threads);
    if (o.palette) rc |= PaletteReport();
    if (!o.sheet.empty()) rc |= ContactSheet(o.sheet);
    if (!o.wavDir.empty()) rc |= WriteWavs(o.wavDir);
    if (!o.menu.empty()) {
        art::PreviewOptions p;
        p.width = o.width;
        p.height = o.height;
        rc |= MenuPreview(o.menu, p);
    }
    if (!o.preview.empty()) {
        art::PreviewOptions p;
        p.width = o.width;
        p.height = o.height;
        // Only the field of balls takes the colour-blind switch; the menu preview above ignores
        // it.
        p.colorBlind = o.colorBlind;
        rc |= art::RenderPreview(o.preview, p) ? 0 : 1;
    }
    return rc;
}
