/*
 * Draws an image element as textured quads or as a triangle fan. Draw settles the tinted colour
 * and the source area, then picks one path: up to nine pieces for a sprite with borders, otherwise
 * a whole quad, a quad cut at the fill line, or a radial fan. Both straight fills trim a piece and
 * its texture area in the same proportion, so the image is uncovered rather than squeezed. Local y
 * runs up and texture rows run down, so the clipping, slicing and radial code each flip the
 * vertical axis.
 */
#include "engine/ui/ui_sprite.h"

#include "engine/base/log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Cuts `cell` (local units) and its `source` (texture pixels, y down) to the part on the
// filled side of `line`; false when nothing of it is left.
bool ClipToFill(Rect2& cell, Rect2& source, FillMethod method, bool reversed, float line) {
    if (method == FillMethod::Horizontal) {
        const float w = cell.max.x - cell.min.x;
        const float sw = source.max.x - source.min.x;
        if (!reversed) {
            if (cell.min.x >= line) return false;
            if (cell.max.x > line) {
                // For a cell from 0 to 100 over 50 source pixels and a line at 25, the source
                // keeps 25 / 100 × 50 = 12.5 pixels. The width cannot be zero here, as the line
                // lies strictly between the cell's edges.
                source.max.x = source.min.x + (line - cell.min.x) / w * sw;
                cell.max.x = line;
            }
        } else {
            if (cell.max.x <= line) return false;
            if (cell.min.x < line) {
                source.min.x += (line - cell.min.x) / w * sw;
                cell.min.x = line;
            }
        }
        return true;
    }
    // Local y runs up, texture rows down: a cell's bottom edge is its source's last row.
    const float h = cell.max.y - cell.min.y;
    const float sh = source.max.y - source.min.y;
    if (!reversed) {
        if (cell.min.y >= line) return false;
        if (cell.max.y > line) {
            // Keeping the lower part of the cell means keeping the last source rows, so it is the
            // first row that moves.
            source.min.y = source.max.y - (line - cell.min.y) / h * sh;
            cell.max.y = line;
        }
    } else {
        if (cell.max.y <= line) return false;
        if (cell.min.y < line) {
            // The lower part goes, and with it the last source rows.
            source.max.y -= (line - cell.min.y) / h * sh;
            cell.min.y = line;
        }
    }
    return true;
}

// The coordinate at which the fill stops. From -50 to 50 with an amount of 0.25 it is -25, or 25
// when reversed. A method other than Horizontal is measured along y.
float FillLine(const Rect2& r, FillMethod method, bool reversed, float amount) {
    if (method == FillMethod::Horizontal) {
        return reversed ? r.max.x - amount * (r.max.x - r.min.x)
                        : r.min.x + amount * (r.max.x - r.min.x);
    }
    return reversed ? r.max.y - amount * (r.max.y - r.min.y)
                    : r.min.y + amount * (r.max.y - r.min.y);
}

}  // namespace

void UISprite::SetBorder(SliceBorder border) {
    border_ = {std::max(0, border.left), std::max(0, border.top), std::max(0, border.right),
               std::max(0, border.bottom)};
}

void UISprite::SetPixelScale(float unitsPerPixel) {
    // Written as a negated comparison so that NaN, which fails each comparison, is refused too;
    // infinity needs the second test.
    if (!(unitsPerPixel > 0.0f) || !std::isfinite(unitsPerPixel)) {
        Debug::LogWarningf("UISprite %s: pixel scale %g ignored", Object().Name().c_str(),
                           static_cast<double>(unitsPerPixel));
        return;
    }
    pixelScale_ = unitsPerPixel;
}

void UISprite::SetNativeSize() {
    if (!sprite_) return;
    // The size is taken once. A later change of sprite or pixel scale does not resize the
    // rectangle, so call this again after one.
    PixelRect r = sprite_->Rect();
    Rect().SetSize(static_cast<float>(r.width) * pixelScale_,
                   static_cast<float>(r.height) * pixelScale_);
}

void UISprite::Draw(UIDrawContext& context) {
    const Color color = color_ * context.Tint();
    Rect2 rect = context.Rect();
    if (!(color.a > 0.0f) || rect.Empty() || !(fillAmount_ > 0.0f)) return;

    const Texture* texture = sprite_ ? sprite_->GetTexture().get() : nullptr;
    // Without a texture the source is a unit square, which the fill code can cut like any other.
    Rect2 source{{0, 0}, {1, 1}};
    if (texture) {
        PixelRect p = sprite_->Rect();
        // An empty source would also make the aspect below divide by zero.
        if (p.width <= 0 || p.height <= 0) return;
        source = {{static_cast<float>(p.x), static_cast<float>(p.y)},
                  {static_cast<float>(p.x + p.width), static_cast<float>(p.y + p.height)}};
    }
    // Borders take precedence over the aspect option, because this path returns before the aspect
    // is looked at.
    const bool sliced = texture && border_.Any();
    if (sliced) {
        DrawSliced(context, rect, source, color);
        return;
    }
    if (preserveAspect_ && texture) {
        const float aspect = (source.max.x - source.min.x) / (source.max.y - source.min.y);
        const Vec2 size = rect.Size();
        const Vec2 centre = rect.Center();
        // A square sprite in a 200 × 100 rectangle has aspect 1 against the rectangle's 2, so the
        // height limits it and it is drawn 100 × 100.
        Vec2 fit = size.x / size.y > aspect ? Vec2{size.y * aspect, size.y}
                                            : Vec2{size.x, size.x / aspect};
        // The fitted rectangle replaces the original before the fill, so an amount of 0.5 shows
        // half of the picture, not half of the element.
        rect = {centre - fit * 0.5f, centre + fit * 0.5f};
    }
    if (fillAmount_ >= 1.0f) {
        context.DrawQuad(texture, rect, source, color);
    } else if (fillMethod_ == FillMethod::Radial360) {
        DrawRadial(context, rect, source, color);
    } else {
        const float line = FillLine(rect, fillMethod_, fillReversed_, fillAmount_);
        if (ClipToFill(rect, source, fillMethod_, fillReversed_, line)) {
            context.DrawQuad(texture, rect, source, color);
        }
    }
}

void UISprite::DrawSliced(UIDrawContext& context, const Rect2& rect, const Rect2& source,
                          Color color) const {
    const Texture* texture = sprite_->GetTexture().get();
    const Vec2 size = rect.Size();
    float l = static_cast<float>(border_.left) * pixelScale_;
    float r = static_cast<float>(border_.right) * pixelScale_;
    float b = static_cast<float>(border_.bottom) * pixelScale_;
    float t = static_cast<float>(border_.top) * pixelScale_;
    // A rectangle smaller than its corners shrinks them alike rather than overlapping them.
    if (l + r > size.x) {
        // The sum exceeds the width here, so the divisor is positive. Borders of 30 and 10 units
        // in a width of 20 give a factor of 0.5 and corners of 15 and 5.
        const float k = size.x / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > size.y) {
        const float k = size.y / (b + t);
        b *= k;
        t *= k;
    }
    // Edges on whole pixels, so the nine pieces meet exactly.
    const Vec2 lo = context.SnapToPixels(rect.min);
    const Vec2 inLo = context.SnapToPixels({rect.min.x + l, rect.min.y + b});
    const Vec2 inHi = context.SnapToPixels({rect.max.x - r, rect.max.y - t});
    const Vec2 hi = context.SnapToPixels(rect.max);
    const float xs[4] = {lo.x, inLo.x, inHi.x, hi.x};
    const float ys[4] = {lo.y, inLo.y, inHi.y, hi.y};
    // The source borders stay at their full pixel widths even when the corners were shrunk, so a
    // small corner shows its whole picture, only smaller.
    const float us[4] = {source.min.x, source.min.x + static_cast<float>(border_.left),
                         source.max.x - static_cast<float>(border_.right), source.max.x};
    // Texture rows run down: the bottom row of pieces samples the source's last rows.
    const float vs[4] = {source.max.y, source.max.y - static_cast<float>(border_.bottom),
                         source.min.y + static_cast<float>(border_.top), source.min.y};

    const bool filling = fillAmount_ < 1.0f && fillMethod_ != FillMethod::Radial360;
    // One line for the whole rectangle: pieces beyond it are dropped, those it crosses are cut and
    // the others stay whole.
    const float line = FillLine(rect, fillMethod_, fillReversed_, fillAmount_);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter_) continue;
            Rect2 cell{{xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}};
            // A zero border or the snapping can leave a piece without area.
            if (cell.Empty()) continue;
            // The rows in vs fall as ys rises, so the piece's upper edge gives the smaller texture
            // row.
            Rect2 src{{us[col], vs[row + 1]}, {us[col + 1], vs[row]}};
            if (filling && !ClipToFill(cell, src, fillMethod_, fillReversed_, line)) continue;
            context.DrawQuad(texture, cell, src, color);
        }
    }
}

void UISprite::DrawRadial(UIDrawContext& context, const Rect2& rect, const Rect2& source,
                          Color color) const {
    // Draw calls this only with an amount strictly between 0 and 1. The shape is a fan around the
    // centre: the start point at the top, the corners already passed and the end of the sweep, at
    // most 7 points and 5 triangles.
    const Texture* texture = sprite_ ? sprite_->GetTexture().get() : nullptr;
    const Vec2 centre = rect.Center();
    const float hw = (rect.max.x - rect.min.x) * 0.5f;
    const float hh = (rect.max.y - rect.min.y) * 0.5f;
    const float sign = fillReversed_ ? 1.0f : -1.0f;  // clockwise turns the angle down

    // Where the sweep's ray at `turn` (0..1 of a full turn from the top) leaves the rectangle.
    auto boundary = [&](float turn) {
        // Turn 0 points straight up; a clockwise quarter turn gives angle 0, which points right.
        const float angle = kPi * 0.5f + sign * turn * 2.0f * kPi;
        const float dx = std::cos(angle), dy = std::sin(angle);
        // The ray leaves through whichever side is nearer. A direction almost parallel to a pair
        // of sides skips that pair to avoid dividing by nearly zero; sine and cosine are never
        // both that small, so one side is always found.
        float t = std::numeric_limits<float>::max();
        if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
        if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
        return Vec2{centre.x + dx * t, centre.y + dy * t};
    };
    // The corners in sweep order and the turn at which the sweep reaches each.
    const float a = std::atan2(hh, hw) / (2.0f * kPi);
    // In a square a is 0.125, which puts the corners at turns 0.125, 0.375, 0.625 and 0.875. The
    // rectangle is symmetric left to right, so the same turns serve both directions and only the
    // corner order differs.
    const float cornerTurn[4] = {0.25f - a, 0.25f + a, 0.75f - a, 0.75f + a};
    const Vec2 cw[4] = {rect.max, {rect.max.x, rect.min.y}, rect.min, {rect.min.x, rect.max.y}};
    const Vec2 ccw[4] = {{rect.min.x, rect.max.y}, rect.min, {rect.max.x, rect.min.y}, rect.max};
    const Vec2* corners = fillReversed_ ? ccw : cw;

    std::array<Vec2, 7> points;
    int n = 0;
    points[static_cast<std::size_t>(n++)] = centre;
    points[static_cast<std::size_t>(n++)] = boundary(0.0f);
    for (int i = 0; i < 4; ++i) {
        // With an amount of 0.5 in a square the first two corners are passed, giving five points
        // and three triangles. A corner exactly at the end is left to the boundary point below,
        // which avoids a duplicate.
        if (cornerTurn[i] < fillAmount_) points[static_cast<std::size_t>(n++)] = corners[i];
    }
    points[static_cast<std::size_t>(n++)] = boundary(fillAmount_);

    // The triangles take texture coordinates as fractions, so source pixels are divided by the
    // texture's size; without a texture the source is already a unit square.
    const float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    std::array<Vec2, 7> uvs;
    for (int i = 0; i < n; ++i) {
        const Vec2 p = points[static_cast<std::size_t>(i)];
        const float fx = (p.x - rect.min.x) / (2.0f * hw);
        const float fy = (p.y - rect.min.y) / (2.0f * hh);
        uvs[static_cast<std::size_t>(i)] = {
            (source.min.x + fx * (source.max.x - source.min.x)) / tw,
            (source.max.y - fy * (source.max.y - source.min.y)) / th};
    }
    std::array<int, 15> indices;
    int m = 0;
    for (int i = 1; i + 1 < n; ++i) {
        indices[static_cast<std::size_t>(m++)] = 0;
        indices[static_cast<std::size_t>(m++)] = i;
        indices[static_cast<std::size_t>(m++)] = i + 1;
    }
    context.DrawTriangles(texture,
                          std::span<const Vec2>(points.data(), static_cast<std::size_t>(n)),
                          std::span<const Vec2>(uvs.data(), static_cast<std::size_t>(n)),
                          std::span<const int>(indices.data(), static_cast<std::size_t>(m)), color);
}

}  // namespace engine
