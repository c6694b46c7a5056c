/*
 * Carries an element's drawing from local canvas units to the renderer's screen pixels, and gives
 * widgets access to their rectangle and canvas. DrawQuad sends upright quads straight to the
 * renderer as rectangles where it can and passes the rest to DrawTriangles, which transforms each
 * point by toScreen_.
 */
#include "engine/ui/ui_element.h"

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

// Allows for float error: an edge at 12.0004 counts as whole, one at 12.5 does not.
bool WholePixels(const Rect2& r) {
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    return whole(r.min.x) && whole(r.min.y) && whole(r.max.x) && whole(r.max.y);
}

int Round(float v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

// Rounds in screen space and maps back. With a = 2 and tx = 0.5, x = 3 lands on 6.5, rounds to 7
// and returns (7 - 0.5) / 2 = 3.25. AxisAligned ensures that a and d are positive and that b and c
// can be ignored.
Vec2 UIDrawContext::SnapToPixels(Vec2 local) const {
    if (!toScreen_.AxisAligned()) return local;
    Vec2 s = toScreen_.Apply(local);
    return {(std::round(s.x) - toScreen_.tx) / toScreen_.a,
            (std::round(s.y) - toScreen_.ty) / toScreen_.d};
}

void UIDrawContext::DrawQuad(const Texture* texture, const Rect2& local, const Rect2& source,
                             Color color) {
    // Written as !(a > 0) so that a NaN alpha is rejected too.
    if (local.Empty() || !(color.a > 0.0f)) return;
    if (toScreen_.AxisAligned()) {
        Vec2 p0 = toScreen_.Apply(local.min), p1 = toScreen_.Apply(local.max);
        ScreenRect dest{p0.x, p0.y, p1.x - p0.x, p1.y - p0.y};
        if (!texture) {
            render_->FillRect(dest, color);
            return;
        }
        // PixelRect holds integers, so a fractional source falls through to the triangles even
        // when upright.
        if (WholePixels(source)) {
            PixelRect src{Round(source.min.x), Round(source.min.y),
                          Round(source.max.x) - Round(source.min.x),
                          Round(source.max.y) - Round(source.min.y)};
            render_->DrawTexture(*texture, dest, color, &src);
            return;
        }
    }
    // Without a texture the divisor is 1, which keeps the coordinates defined.
    const float tw = texture ? static_cast<float>(texture->Width()) : 1.0f;
    const float th = texture ? static_cast<float>(texture->Height()) : 1.0f;
    const float u0 = source.min.x / tw, u1 = source.max.x / tw;
    // Local y runs up and texture rows down: the quad's bottom samples the source's last row.
    const float vTop = source.min.y / th, vBottom = source.max.y / th;
    // Corners run counter-clockwise from the bottom left; uvs must keep the same order, and the
    // two triangles share the diagonal 0-2.
    const Vec2 points[4] = {
        local.min, {local.max.x, local.min.y}, local.max, {local.min.x, local.max.y}};
    const Vec2 uvs[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(texture, points, uvs, kQuad, color);
}

// Each index must be below points.size(); surplus texture coordinates are ignored.
void UIDrawContext::DrawTriangles(const Texture* texture, std::span<const Vec2> points,
                                  std::span<const Vec2> uvs, std::span<const int> indices,
                                  Color color) {
    if (points.empty() || !(color.a > 0.0f)) return;
    if (points.size() > static_cast<std::size_t>(kMaxPoints) || uvs.size() < points.size()) {
        Debug::LogErrorf("UI: %zu points with %zu texture coordinates cannot be drawn",
                         points.size(), uvs.size());
        return;
    }
    std::array<ScreenVertex, kMaxPoints> vertices;
    for (std::size_t i = 0; i < points.size(); ++i) {
        vertices[i] = ScreenVertex{toScreen_.Apply(points[i]), color, uvs[i]};
    }
    // Passes on only the vertices filled above, not the whole fixed-size array.
    render_->DrawTriangles(texture, std::span<const ScreenVertex>(vertices.data(), points.size()),
                           indices);
}

// Ensures the rectangle on each call, so it does not depend on OnCreate having run.
UIRect& UIElement::Rect() {
    return EnsureRect(Object());
}

Canvas* UIElement::GetCanvas() const {
    return Object().GetComponentInParent<Canvas>();
}

void UIElement::OnCreate() {
    EnsureRect(Object());
}

}  // namespace engine
