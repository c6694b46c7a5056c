/*
 * Turns a string into lines placed inside a UI rectangle and draws each line as textures obtained
 * from a shared text cache. Setters only store values, while drawing and the measuring calls both
 * go through EnsureLayout, which compares a key of its inputs and, when it differs, chooses the
 * font, the pixel size and the line breaks, then places the lines. Layout is done in whole screen
 * pixels from the rectangle's bottom-left with y upwards; dividing by the stored scale gives
 * canvas units again. Textures are held weakly, so drawing must be ready to ask for them again.
 */
#include "engine/ui/label.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

// Halves round away from zero (2.5 gives 3, -2.5 gives -3), so offsets to the left and to the
// right round alike.
int RoundPx(float v) {
    return static_cast<int>(std::lround(v));
}

// Line textures are made at full alpha and faded by the quad's colour when drawn, so a fade needs
// no new texture.
Color32 Opaque(Color c) {
    Color32 b = Color32::From(c);
    b.a = 255;
    return b;
}

// Fonts already reported for lacking characters; one line per font is enough.
std::unordered_set<std::string>& ReportedFonts() {
    static std::unordered_set<std::string> fonts;
    return fonts;
}

}  // namespace

// The text's lines at one pixel size, and whether they fit the label's rectangle.
struct Label::LineBreaker {
    TextCache& cache;
    int font;
    // A view of the label's own string: a breaker must not outlive the call that builds it.
    std::string_view text;
    bool wrap;
    float spacing;
    int extraW, extraH;  // what the outline and the shadow add around the text
    float maxW, maxH;    // the rectangle in pixels

    // Goes negative when the outline and shadow are wider than the rectangle; wrapping still ends,
    // with one word, or one character when breaking words, per line.
    float Avail() const { return maxW - static_cast<float>(extraW); }
    int Width(int p, std::string_view s) const { return cache.Width(font, p, s); }

    // Puts `word` on `line`; with `breakWords`, a word wider than a whole line is split
    // between characters and its full pieces go to `out`.
    void Place(int p, bool breakWords, std::string& line, std::string_view word,
               std::vector<std::string>& out) const {
        if (!breakWords || static_cast<float>(Width(p, word)) <= Avail()) {
            line.assign(word);
            return;
        }
        std::string piece;
        // NextCodepoint moves `i` on, so a cut never falls inside a multi-byte character.
        for (std::size_t i = 0; i < word.size();) {
            const std::size_t start = i;
            NextCodepoint(word, i);
            std::string next = piece;
            next.append(word.substr(start, i - start));
            // A piece takes its first character even if that alone is too wide; otherwise an empty
            // line would be put out before it.
            if (!piece.empty() && static_cast<float>(Width(p, next)) > Avail()) {
                out.push_back(piece);
                piece.assign(word.substr(start, i - start));
            } else {
                piece = std::move(next);
            }
        }
        // The unfinished tail stays on the current line so that later words can join it: if four
        // characters fit, "abcdef" sends "abcd" to `out` and leaves "ef" here.
        line = std::move(piece);
    }

    // One paragraph wrapped at spaces onto as few lines as fit the width.
    void Wrap(int p, bool breakWords, std::string_view para,
              std::vector<std::string>& out) const {
        std::string line;
        // Tells the first word from an empty line. Text starting with a space has an empty first
        // word, and the second must still be joined with " " to keep that space.
        bool any = false;
        while (true) {
            const std::size_t sp = para.find(' ');
            std::string_view word = para.substr(0, sp);
            if (!any) {
                Place(p, breakWords, line, word, out);
                any = true;
            } else {
                std::string candidate = line + " ";
                candidate.append(word);
                if (static_cast<float>(Width(p, candidate)) <= Avail()) {
                    line = std::move(candidate);
                } else {
                    // The space at the break is dropped: it belongs only to the rejected
                    // candidate.
                    out.push_back(std::move(line));
                    line.clear();
                    Place(p, breakWords, line, word, out);
                }
            }
            if (sp == std::string_view::npos) break;
            para = para.substr(sp + 1);
        }
        // Runs for an empty paragraph too, so a blank line in the text keeps its height.
        out.push_back(std::move(line));
    }

    // The lines at pixel size `p` into `out`; true when they fit the rectangle.
    bool Fits(int p, bool breakWords, std::vector<std::string>& out) const {
        // The same vector serves many trial sizes, so each call starts it afresh. The lines are
        // left in `out` even when the answer is false, and callers use them.
        out.clear();
        std::string_view rest = text;
        while (true) {
            const std::size_t nl = rest.find('\n');
            std::string_view para = rest.substr(0, nl);
            if (!wrap) {
                out.emplace_back(para);
            } else {
                Wrap(p, breakWords, para, out);
            }
            if (nl == std::string_view::npos) break;
            rest = rest.substr(nl + 1);
        }
        int widest = 0;
        for (const std::string& s : out) widest = std::max(widest, Width(p, s));
        const TextCache::Metrics m = cache.GetMetrics(font, p);
        const int skip = RoundPx(static_cast<float>(m.lineSkip) * spacing);
        // The last line adds its full height, not a skip: with height 20, skip 24 and three lines,
        // 20 + 2 * 24 = 68.
        const int height = m.height + static_cast<int>(out.size() - 1) * skip;
        // The rectangle is fractional while text is whole pixels; the half pixel lets a 100-pixel
        // line fit in 99.6.
        return static_cast<float>(widest + extraW) <= maxW + 0.5f &&
               static_cast<float>(height + extraH) <= maxH + 0.5f;
    }
};

struct Label::Layout {
    // The inputs the layout depends on. Text and font are compared by version number, not by
    // content; a new setting that affects lines or their textures must be added here and in
    // KeyChanged.
    struct Key {
        std::uint64_t text = 0, font = 0;
        const TextCache* cache = nullptr;
        float fontSize = 0, scale = 0, minSize = 0, spacing = 0, outline = 0;
        Vec2 size, shadow;
        bool wrap = false, shrink = false;
        TextAlign align = TextAlign::Center;
        TextVAlign valign = TextVAlign::Middle;
        Color32 color, outlineColor, shadowColor;
        bool operator==(const Key&) const = default;
    };
    struct Line {
        std::string text;
        int width = 0;
        int left = 0, top = 0;  // pixels from the rectangle's bottom-left to the line's box
        // Weak, so a label does not keep textures alive; Draw refills a slot that has expired.
        std::weak_ptr<TextTexture> glyphs, outline, shadow;
    };

    // Shared ownership: the cache lives at least as long as a label that has laid out.
    std::shared_ptr<TextCache> cache;
    Key key;
    // Makes the first layout run even if its key happens to equal a default one.
    bool valid = false;
    // The font that was asked for, kept apart from `font`, which may be the fallback for the
    // current text; a later text can then return to it.
    int requestedFont = -1;
    std::uint64_t requestedFontVersion = 0;
    int font = -1;
    int pixelSize = 0;
    int outlinePx = 0;
    int shadowX = 0, shadowY = 0;
    bool shadowOn = false;
    float scale = 1.0f;
    std::vector<Line> lines;
    // Line strings from the fitting step, kept between layouts to reuse the storage.
    std::vector<std::string> scratch;
    Rect2 boundsPx;  // pixels from the rectangle's bottom-left
};

const std::string& Label::FallbackFont() {
    return Application::Identity().fallbackFont;
}

Label::Label() = default;
// Defined here because destroying the layout needs the complete Layout type.
Label::~Label() = default;

// Setting the same text again leaves the version alone, so calling this every frame causes no new
// layout.
void Label::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    ++textVersion_;
}

void Label::SetFont(std::string path) {
    if (path == font_) return;
    font_ = std::move(path);
    ++fontVersion_;
}

void Label::SetFontSize(float size) {
    // Written as a negated comparison so that NaN is refused along with zero and negatives; the
    // earlier size stays.
    if (!(size > 0.0f) || !std::isfinite(size)) {
        Debug::LogWarningf("Label %s: font size %g ignored", Object().Name().c_str(),
                           static_cast<double>(size));
        return;
    }
    fontSize_ = size;
}

void Label::SetAutoShrink(bool shrink, float minFontSize) {
    shrink_ = shrink;
    // In canvas units like the font size; anything not above zero becomes 1.
    minFontSize_ = minFontSize > 0.0f ? minFontSize : 1.0f;
}

void Label::SetOutline(float width, Color color) {
    outlineWidth_ = width > 0.0f ? width : 0.0f;
    outlineColor_ = color;
}

TextCacheStats Label::CacheStats() {
    auto cache = TextCache::Existing();
    return cache ? cache->Stats() : TextCacheStats{};
}

// Lays out outside drawing, from the label's own rectangle and its canvas's scale, or 1 without a
// canvas. When Draw is given the same size and scale, both share one layout.
Label::Layout& Label::EnsureLayoutNow() {
    Canvas* canvas = GetCanvas();
    return EnsureLayout(Rect().Size(), canvas ? canvas->Scale() : 1.0f);
}

// The size after shrinking and rounding to whole pixels: 15.5 at scale 1.5 is 23.25, so 23 pixels,
// shown as about 15.33.
float Label::ShownFontSize() {
    Layout& l = EnsureLayoutNow();
    return static_cast<float>(l.pixelSize) / l.scale;
}

// Zero for an empty text or when no font is available; blank lines between others do count.
int Label::LineCount() {
    return static_cast<int>(EnsureLayoutNow().lines.size());
}

Rect2 Label::TextBounds() {
    Layout& l = EnsureLayoutNow();
    // Stops here so that a text with nothing visible does not give a point at the rectangle's
    // corner.
    if (l.boundsPx.Empty()) return {};
    const Vec2 origin = Rect().Placement().rect.min;
    return {origin + l.boundsPx.min / l.scale, origin + l.boundsPx.max / l.scale};
}

std::string Label::ShownFontPath() {
    Layout& l = EnsureLayoutNow();
    return l.cache ? l.cache->FontPath(l.font) : std::string();
}

// Stores the new key as well as comparing it, so after one true answer the same inputs give false:
// the caller must lay out at once.
bool Label::KeyChanged(Layout& L, Vec2 size, float scale) const {
    Layout::Key key;
    key.text = textVersion_;
    key.font = fontVersion_;
    key.cache = L.cache.get();
    key.fontSize = fontSize_;
    key.scale = scale;
    key.minSize = minFontSize_;
    key.spacing = lineSpacing_;
    key.outline = outlineWidth_;
    key.size = size;
    key.shadow = shadowOffset_;
    key.wrap = wrap_;
    key.shrink = shrink_;
    key.align = align_;
    key.valign = valign_;
    // Text and outline alpha are left out, so fading them keeps the layout. The colour itself
    // counts because the lines' texture slots hold textures of the old colour.
    key.color = Opaque(color_);
    key.outlineColor = Opaque(outlineColor_);
    // Keeps its alpha, since that decides whether there is a shadow and so how much room the text
    // has.
    key.shadowColor = Color32::From(shadowColor_);
    if (L.valid && key == L.key) return false;
    L.key = key;
    L.valid = true;
    return true;
}

Label::Layout& Label::EnsureLayout(Vec2 size, float scale) {
    if (!layout_) layout_ = std::make_unique<Layout>();
    Layout& L = *layout_;
    // Must come before the key is built, because the key holds the cache's address.
    if (!L.cache) L.cache = TextCache::Acquire();
    TextCache& cache = *L.cache;

    if (!KeyChanged(L, size, scale)) return L;
    // Later code divides by this, so a scale of zero or less is replaced by 1.
    L.scale = scale > 0.0f ? scale : 1.0f;
    const float k = L.scale;

    ChooseFont(L, cache);
    L.lines.clear();
    L.boundsPx = {};
    L.pixelSize = std::max(1, RoundPx(fontSize_ * k));
    // A thin outline does not vanish: 0.2 pixels rounds to 0 and is raised to 1.
    L.outlinePx = outlineWidth_ > 0.0f ? std::max(1, RoundPx(outlineWidth_ * k)) : 0;
    L.shadowOn = shadowColor_.a > 0.0f && !(shadowOffset_ == Vec2{});
    L.shadowX = L.shadowOn ? RoundPx(shadowOffset_.x * k) : 0;
    L.shadowY = L.shadowOn ? RoundPx(shadowOffset_.y * k) : 0;
    if (L.font < 0 || text_.empty()) return L;

    // The outline adds to both sides, the shadow to one: an outline of 2 and a shadow of -3 take 2
    // * 2 + 3 = 7 pixels.
    const LineBreaker breaker{cache,
                              L.font,
                              text_,
                              wrap_,
                              lineSpacing_,
                              2 * L.outlinePx + std::abs(L.shadowX),
                              2 * L.outlinePx + std::abs(L.shadowY),
                              size.x * k,
                              size.y * k};
    std::vector<std::string>& lines = L.scratch;
    L.pixelSize = FitPixelSize(breaker, L.pixelSize, lines);
    PlaceLines(L, lines, breaker.maxW, breaker.maxH);
    return L;
}

void Label::ChooseFont(Layout& L, TextCache& cache) {
    // The path is looked up once per font change, not on each new text.
    if (L.requestedFontVersion != fontVersion_) {
        L.requestedFont = cache.FontId(font_);
        L.requestedFontVersion = fontVersion_;
    }
    L.font = L.requestedFont;
    if (L.font < 0 || L.font == cache.FallbackId()) return;
    // A face without some of the text's characters would draw empty boxes: the whole label
    // goes to the fallback, which covers Latin and Cyrillic.
    for (std::size_t i = 0; i < text_.size();) {
        const std::uint32_t cp = NextCodepoint(text_, i);
        // Spaces, control characters and the replacement character do not decide the font.
        if (cp <= 0x20 || cp == 0xA0 || cp == 0xFFFD) continue;
        if (!cache.Provides(L.font, cp)) {
            const std::string& path = cache.FontPath(L.font);
            // The insert succeeds once per path, which limits the warning to one for each font.
            if (ReportedFonts().insert(path).second) {
                Debug::LogWarningf(
                    "UI: font %s has no glyph U+%04X (in \"%s\"); such texts "
                    "are drawn with %s",
                    path.c_str(), static_cast<unsigned>(cp), text_.c_str(), FallbackFont().c_str());
            }
            L.font = cache.FallbackId();
            return;
        }
    }
}

// Returns the chosen size and leaves `lines` broken for it. Every trial overwrites `lines`, so the
// last Fits call on each path must use the size returned.
int Label::FitPixelSize(const LineBreaker& breaker, int p, std::vector<std::string>& lines) const {
    if (!shrink_ || breaker.Fits(p, false, lines)) {
        breaker.Fits(p, wrap_, lines);
        return p;
    }
    // The largest size whose unbroken lines fit, no smaller than the least size; a text that
    // still does not fit wraps inside its words at that size.
    const int smallest = std::min(p, std::max(1, RoundPx(minFontSize_ * layout_->scale)));
    int lo = smallest, hi = p - 1;
    while (lo < hi) {
        // Rounds up so the search ends: with lo 10 and hi 11, rounding down would try 10 again and
        // again. From 10 to 39 the first try is 25.
        const int mid = (lo + hi + 1) / 2;
        if (breaker.Fits(mid, false, lines)) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    // When `p` already equals the least size, the range is empty, the loop is skipped and that
    // size is used.
    p = std::max(smallest, lo);
    if (!breaker.Fits(p, false, lines) && wrap_) breaker.Fits(p, true, lines);
    return p;
}

void Label::PlaceLines(Layout& L, std::vector<std::string>& lines, float maxW, float maxH) const {
    TextCache& cache = *L.cache;
    const int p = L.pixelSize;
    const TextCache::Metrics m = cache.GetMetrics(L.font, p);
    const int skip = RoundPx(static_cast<float>(m.lineSkip) * lineSpacing_);
    const int n = static_cast<int>(lines.size());
    const int o = L.outlinePx;
    const int blockH = m.height + (n - 1) * skip + 2 * o;
    const int boxH = blockH + std::abs(L.shadowY);
    float boxTop = maxH;
    // Centres text, outline and shadow as one box: a box 40 high in a rectangle of 100 has its top
    // at 70 and its bottom at 30.
    if (valign_ == TextVAlign::Middle) boxTop = (maxH + static_cast<float>(boxH)) * 0.5f;
    if (valign_ == TextVAlign::Bottom) boxTop = static_cast<float>(boxH);
    // A shadow above the text takes the top of the box, so the text moves down by as much; one
    // below is already counted in the box height.
    const int blockTop = RoundPx(boxTop) - std::max(0, L.shadowY);

    // Starts inside out, so the first visible line sets every edge.
    Rect2 bounds{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (int i = 0; i < n; ++i) {
        Layout::Line line;
        line.text = std::move(lines[static_cast<std::size_t>(i)]);
        line.width = cache.Width(L.font, p, line.text);
        const int boxW = line.width + 2 * o + std::abs(L.shadowX);
        float boxLeft = 0;
        if (align_ == TextAlign::Center) boxLeft = (maxW - static_cast<float>(boxW)) * 0.5f;
        if (align_ == TextAlign::Right) boxLeft = maxW - static_cast<float>(boxW);
        // A shadow to the left needs room there: with an offset of -3 the text starts 3 pixels
        // further right.
        line.left = RoundPx(boxLeft) + std::max(0, -L.shadowX);
        line.top = blockTop - i * skip;
        if (line.width > 0) {
            // The line's box with its outline, and the shadow's copy of it.
            const float x0 = static_cast<float>(line.left),
                        x1 = x0 + static_cast<float>(line.width + 2 * o);
            const float y1 = static_cast<float>(line.top),
                        y0 = y1 - static_cast<float>(m.height + 2 * o);
            bounds.min = {std::min({bounds.min.x, x0, x0 + static_cast<float>(L.shadowX)}),
                          std::min({bounds.min.y, y0, y0 + static_cast<float>(L.shadowY)})};
            bounds.max = {std::max({bounds.max.x, x1, x1 + static_cast<float>(L.shadowX)}),
                          std::max({bounds.max.y, y1, y1 + static_cast<float>(L.shadowY)})};
        }
        L.lines.push_back(std::move(line));
    }
    // Still inside out when no line has any width; the bounds then stay empty.
    if (bounds.max.x >= bounds.min.x) L.boundsPx = bounds;
}

void Label::Draw(UIDrawContext& context) {
    if (text_.empty()) return;
    const Rect2& rect = context.Rect();
    // Lays out again only if the size, the scale or a setting has changed since the last time.
    Layout& L = EnsureLayout(rect.Size(), context.CanvasScale());
    if (L.font < 0 || !L.cache) return;
    TextCache& cache = *L.cache;
    const float k = L.scale;
    const Color tint = context.Tint();
    const Color32 textColor = Opaque(color_);
    const Color32 outlineColor = Opaque(outlineColor_);
    const Color32 shadowColor = Opaque(shadowColor_);

    // The line texture, rendered again if the cache dropped it while the label was hidden.
    auto texture = [&](std::weak_ptr<TextTexture>& slot, const std::string& text, int outline,
                       Color32 color) {
        // The locked pointer is returned to the caller, which keeps the texture alive while its
        // quad is submitted.
        std::shared_ptr<TextTexture> t = slot.lock();
        if (!t) {
            t = cache.Get(L.font, L.pixelSize, outline, color, text);
            slot = t;
        }
        if (t) cache.Touch(*t);
        return t;
    };
    // `left` and `top` are the texture's top-left corner in pixels; dividing by the scale gives
    // canvas units, so a texture pixel covers one screen pixel at the canvas's own scale.
    auto draw = [&](const TextTexture& t, int left, int top, Color color) {
        const float x0 = rect.min.x + static_cast<float>(left) / k;
        const float y1 = rect.min.y + static_cast<float>(top) / k;
        const Rect2 quad{{x0, y1 - static_cast<float>(t.height) / k},
                         {x0 + static_cast<float>(t.width) / k, y1}};
        const Rect2 source{{0, 0}, {static_cast<float>(t.width), static_cast<float>(t.height)}};
        context.DrawQuad(t.texture.get(), quad, source, color);
    };
    auto tinted = [&](float alpha) { return Color{tint.r, tint.g, tint.b, tint.a * alpha}; };

    const int o = L.outlinePx;
    for (Layout::Line& line : L.lines) {
        if (line.text.empty()) continue;
        // Shadow, outline and glyphs go in this order because later quads cover earlier ones.
        if (L.shadowOn) {
            if (auto t = texture(line.shadow, line.text, o, shadowColor)) {
                // Made with the outline's width, so the shadow has the outlined shape; it fades by
                // its own alpha, not the text's.
                draw(*t, line.left + L.shadowX, line.top + L.shadowY, tinted(shadowColor_.a));
            }
        }
        if (o > 0) {
            if (auto t = texture(line.outline, line.text, o, outlineColor)) {
                // Multiplied by the text's alpha so the outline fades together with the glyphs.
                draw(*t, line.left, line.top, tinted(outlineColor_.a * color_.a));
            }
        }
        if (auto t = texture(line.glyphs, line.text, 0, textColor)) {
            // The line's corner is that of its outlined box, so the bare glyphs move in by the
            // outline: with 2 pixels, 2 right and 2 down.
            draw(*t, line.left + o, line.top - o, tinted(color_.a));
        }
    }
}

}  // namespace engine
