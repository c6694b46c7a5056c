// A text element: UTF-8 text drawn with a font file, aligned inside the element's rectangle,
// optionally wrapped at word boundaries and shrunk until it fits, with an optional outline
// and drop shadow.
//
// Text is rendered at the real pixel size of the current screen (font size × canvas scale),
// so it stays sharp at every window size; a scale tween stretches the rendered text rather
// than rendering new sizes every frame. Rendered lines are shared between labels and dropped
// once no label has drawn them for a while (see TextCache), so changing a text every frame
// does not grow memory.
//
// A font file that is missing or unreadable is logged once and replaced by the program's
// fallback font (Application::Identity().fallbackFont); a text with characters the font lacks
// (Cyrillic in a Latin-only face) is drawn in the fallback font as well, logged once per font.
#pragma once

#include "engine/ui/text_cache.h"
#include "engine/ui/ui_element.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class TextVAlign : std::uint8_t { Top, Middle, Bottom };

class Label : public UIElement {
  public:
    // The font file that stands in for a missing one, as the program's identity names it.
    static const std::string& FallbackFont();

    Label();
    ~Label() override;

    const std::string& Text() const { return text_; }
    // Lays the label out again only when the text differs.
    void SetText(std::string_view text);

    // The font file; empty means the fallback font.
    const std::string& Font() const { return font_; }
    void SetFont(std::string path);

    // The em size in canvas units; values ≤ 0 are logged and ignored.
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);

    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    TextAlign Alignment() const { return align_; }
    TextVAlign VerticalAlignment() const { return valign_; }
    void SetAlignment(TextAlign align, TextVAlign valign = TextVAlign::Middle) {
        align_ = align;
        valign_ = valign;
    }

    // Breaks lines at spaces to fit the rectangle's width (and inside words too long for a
    // line of their own). Line breaks in the text always break.
    bool WordWrap() const { return wrap_; }
    void SetWordWrap(bool wrap) { wrap_ = wrap; }

    // Shrinks the font, down to `minFontSize` canvas units, until the text fits the
    // rectangle; words are only split once the smallest size still does not fit.
    bool AutoShrink() const { return shrink_; }
    float MinFontSize() const { return minFontSize_; }
    void SetAutoShrink(bool shrink, float minFontSize = 8.0f);

    // Multiplies the font's distance between lines.
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing > 0 ? spacing : 1.0f; }

    // An outline `width` canvas units wide around the glyphs; 0 turns it off.
    float OutlineWidth() const { return outlineWidth_; }
    Color OutlineColor() const { return outlineColor_; }
    void SetOutline(float width, Color color);

    // A copy of the text in `color` behind it, moved by `offset` canvas units (y up); a zero
    // offset or a transparent colour turns it off.
    Vec2 ShadowOffset() const { return shadowOffset_; }
    Color ShadowColor() const { return shadowColor_; }
    void SetShadow(Vec2 offset, Color color) {
        shadowOffset_ = offset;
        shadowColor_ = color;
    }

    // ---- as laid out for the current screen and rectangle

    // The font size drawn, in canvas units (smaller than FontSize after shrinking).
    float ShownFontSize();
    int LineCount();
    // The box the drawn text covers (outline and shadow included), in the element's local
    // units. Empty for an empty text.
    Rect2 TextBounds();
    // The font file actually drawn with (the fallback when the asked-for one failed or lacks
    // characters of the text).
    std::string ShownFontPath();

    // What the shared text cache holds (all zero when no label exists).
    static TextCacheStats CacheStats();

  protected:
    void Draw(UIDrawContext& context) override;

  private:
    struct Layout;
    struct LineBreaker;
    // Lays out for the rectangle `size` at `scale` pixels per unit if anything changed.
    Layout& EnsureLayout(Vec2 size, float scale);
    Layout& EnsureLayoutNow();
    // Stores what the layout depends on; false when it is what the last layout was made for.
    bool KeyChanged(Layout& layout, Vec2 size, float scale) const;
    // The asked-for font, or the fallback when it failed or lacks a character of the text.
    void ChooseFont(Layout& layout, TextCache& cache);
    // The pixel size the text is drawn at from `p` (shrunk to fit when asked), its lines
    // into `lines`.
    int FitPixelSize(const LineBreaker& breaker, int p, std::vector<std::string>& lines) const;
    // Each line's place in the rectangle, and the bounds of the drawn text.
    void PlaceLines(Layout& layout, std::vector<std::string>& lines, float maxW,
                    float maxH) const;

    std::string text_;
    std::string font_;
    float fontSize_ = 32.0f;
    Color color_ = Color::White();
    TextAlign align_ = TextAlign::Center;
    TextVAlign valign_ = TextVAlign::Middle;
    bool wrap_ = false;
    bool shrink_ = false;
    float minFontSize_ = 8.0f;
    float lineSpacing_ = 1.0f;
    float outlineWidth_ = 0.0f;
    Color outlineColor_ = Color::Black();
    Vec2 shadowOffset_;
    Color shadowColor_{0, 0, 0, 0.5f};
    std::uint64_t textVersion_ = 1;
    std::uint64_t fontVersion_ = 1;
    std::unique_ptr<Layout> layout_;
};

}  // namespace engine
