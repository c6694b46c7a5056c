#include "engine/render/line_renderer.h"

#include "engine/base/log.h"
#include "engine/render/world_pass.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A point along the drawn strip: on screen, with its half width in pixels, the direction
// the width extends to, its colour and its distance along the line in world units.
struct Station {
    Vec2 screen;
    Vec2 side;  // scaled by the half width and the miter
    Color color;
    float along = 0;
    float pixelsPerUnit = 0;
};

// Scratch shared by every line: the pass draws them one at a time.
std::vector<Vec3>& WorldScratch() {
    static std::vector<Vec3> v;
    return v;
}
std::vector<Station>& StationScratch() {
    static std::vector<Station> v;
    return v;
}
std::vector<Vec2>& DirectionScratch() {
    static std::vector<Vec2> v;
    return v;
}

Vec2 Perp(Vec2 d) {
    return {-d.y, d.x};
}

// Miters longer than this many half widths are cut: a hairpin turn would spike otherwise.
constexpr float kMiterLimit = 4.0f;

}  // namespace

void LineRenderer::SetPositionCount(int count) {
    if (count < 0) {
        Debug::LogWarningf("LineRenderer: position count %d set to 0", count);
        count = 0;
    }
    positions_.resize(static_cast<std::size_t>(count));
}

void LineRenderer::SetPositions(std::span<const Vec3> points) {
    positions_.assign(points.begin(), points.end());
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) {
        Debug::LogWarningf("LineRenderer: no position %d of %d", index, PositionCount());
        return {};
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    if (index < 0 || index >= PositionCount()) {
        Debug::LogWarningf("LineRenderer: no position %d of %d", index, PositionCount());
        return;
    }
    positions_[static_cast<std::size_t>(index)] = p;
}

void LineRenderer::SetWidth(float start, float end) {
    startWidth_ = std::max(0.0f, start);
    endWidth_ = std::max(0.0f, end);
}

void LineRenderer::SetTileLength(float worldUnits) {
    tileLength_ = std::isfinite(worldUnits) ? std::max(worldUnits, 0.001f) : 1.0f;
}

void LineRenderer::WorldPositions(std::vector<Vec3>& out) const {
    out.resize(positions_.size());
    const Transform& t = GetTransform();
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        out[i] = worldSpace_ ? positions_[i] : t.TransformPoint(positions_[i]);
    }
}

bool LineRenderer::SortPoint(const WorldPass& pass, Vec3& world) const {
    if (positions_.size() < 2) return false;
    drawOffset_ = worldSpace_ ? Vec3{} : pass.DrawOffset(Object());
    const Transform& t = GetTransform();
    Vec3 sum;
    for (const Vec3& p : positions_) sum += worldSpace_ ? p : t.TransformPoint(p);
    world = sum / static_cast<float>(positions_.size()) + drawOffset_;
    return true;
}

void LineRenderer::Render(WorldPass& pass) {
    const Projection& view = pass.View();
    auto& world = WorldScratch();
    WorldPositions(world);
    const std::size_t n = world.size();
    auto& st = StationScratch();
    auto& dirs = DirectionScratch();
    st.resize(n);
    dirs.resize(n - 1);

    float total = 0;
    for (std::size_t i = 0; i < n; ++i) {
        world[i] += drawOffset_;
        if (i > 0) total += Vec3::Distance(world[i - 1], world[i]);
        Vec3 s = view.WorldToScreen(world[i]);
        if (s.z < view.nearPlane || s.z > view.farPlane) return;  // crosses the clip planes
        st[i].screen = s.XY();
        st[i].along = total;
        st[i].pixelsPerUnit = view.PixelsPerUnit(s.z);
    }
    if (total <= 0) return;

    // Screen direction of each segment; a zero-length one borrows its neighbour's.
    std::size_t firstReal = n;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        dirs[k] = (st[k + 1].screen - st[k].screen).Normalized();
        if (firstReal == n && dirs[k].SqrMagnitude() > 0) firstReal = k;
    }
    if (firstReal == n) return;  // every point on one pixel
    Vec2 last = dirs[firstReal];
    for (Vec2& d : dirs) {
        if (d.SqrMagnitude() == 0) {
            d = last;
        } else {
            last = d;
        }
    }

    for (std::size_t i = 0; i < n; ++i) {
        float f = st[i].along / total;
        float halfPx = LerpUnclamped(startWidth_, endWidth_, f) * 0.5f * st[i].pixelsPerUnit;
        Vec2 nIn = Perp(dirs[i > 0 ? i - 1 : 0]);
        Vec2 nOut = Perp(dirs[i + 1 < n ? i : n - 2]);
        // Both segments meet on the bisector, so neighbouring quads share the joint's edge
        // exactly and no crack can open.
        Vec2 miter = (nIn + nOut).Normalized();
        float scale = 1.0f;
        if (miter.SqrMagnitude() == 0) {
            miter = nOut;  // a full reversal: no join to fill
        } else {
            scale = 1.0f / std::max(Vec2::Dot(miter, nOut), 1.0f / kMiterLimit);
        }
        st[i].side = miter * (halfPx * scale);
        st[i].color = Color::Lerp(startColor_, endColor_, f);
    }

    const Texture* tex = texture_.get();
    const bool tile = tex && textureMode_ == LineTextureMode::Tile;
    auto& verts = pass.Vertices();
    auto& idx = pass.Indices();
    verts.clear();
    idx.clear();
    auto quad = [&verts, &idx](const Station& a, const Station& b, float ua, float ub) {
        int base = static_cast<int>(verts.size());
        verts.push_back({a.screen + a.side, a.color, {ua, 0}});
        verts.push_back({a.screen - a.side, a.color, {ua, 1}});
        verts.push_back({b.screen + b.side, b.color, {ub, 0}});
        verts.push_back({b.screen - b.side, b.color, {ub, 1}});
        for (int k : {0, 1, 2, 1, 3, 2}) idx.push_back(base + k);
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Station& a = st[i];
        const Station& b = st[i + 1];
        if (!tile) {
            quad(a, b, a.along / total, b.along / total);
            continue;
        }
        // Split where the repeat count crosses a whole number, so every piece samples inside
        // the texture: SDL clamps texture coordinates rather than wrapping them.
        const float ua = a.along / tileLength_, ub = b.along / tileLength_;
        Station from = a;
        float uFrom = ua;
        while (std::floor(uFrom) + 1.0f < ub) {
            float cut = std::floor(uFrom) + 1.0f;
            float t = (cut - ua) / (ub - ua);
            Station mid;
            mid.screen = Vec2::Lerp(a.screen, b.screen, t);
            mid.side = Vec2::Lerp(a.side, b.side, t);
            mid.color = Color::Lerp(a.color, b.color, t);
            quad(from, mid, uFrom - std::floor(uFrom), 1.0f);
            from = mid;
            uFrom = cut;
        }
        float base = std::floor(uFrom);
        quad(from, b, uFrom - base, std::min(ub - base, 1.0f));
    }
    pass.DrawTriangles(tex, verts, idx);
}

}  // namespace engine
