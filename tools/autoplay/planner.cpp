#include "tools/autoplay/planner.h"

#include <cmath>
#include <limits>

namespace tundrix_autoplay {
namespace {

using Tundrix_Engine::BallColor;
using Tundrix_Engine::BallType;

// How far past touching a resting shot still counts on joining a neighbour besides the one it
// struck. Balls held by their joints often stop a hair short of touching and never join, so
// only a ball the shot truly presses against is counted.
constexpr float kRestReach = 0.06f;

// Marks every ball reachable from a base through the joints, skipping `gone`.
std::vector<char> Reachable(const FieldView& view, const std::vector<char>& gone) {
    const std::size_t n = view.balls.size();
    std::vector<char> seen(n, 0);
    std::vector<int> stack;
    for (std::size_t i = 0; i < n; ++i) {
        if (view.balls[i].base && !gone[i]) {
            seen[i] = 1;
            stack.push_back(static_cast<int>(i));
        }
    }
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        for (int next : view.balls[static_cast<std::size_t>(at)].links) {
            const auto k = static_cast<std::size_t>(next);
            if (seen[k] || gone[k]) continue;
            seen[k] = 1;
            stack.push_back(next);
        }
    }
    return seen;
}

// The first time along a -> b at which a ball's centre comes within `reach` of `c`, as a
// fraction of the segment; none when it never does.
float FirstMeeting(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float reach) {
    const engine::Vec2 d = b - a;
    const engine::Vec2 f = a - c;
    const float qa = engine::Vec2::Dot(d, d);
    const float qc = engine::Vec2::Dot(f, f) - reach * reach;
    if (qc <= 0) return 0;  // already touching at the start of the segment
    if (qa < 1e-12f) return std::numeric_limits<float>::infinity();
    const float qb = 2 * engine::Vec2::Dot(f, d);
    const float disc = qb * qb - 4 * qa * qc;
    if (disc < 0) return std::numeric_limits<float>::infinity();
    const float t = (-qb - std::sqrt(disc)) / (2 * qa);
    return t >= 0 && t <= 1 ? t : std::numeric_limits<float>::infinity();
}

}  // namespace

void MarkHanging(FieldView& view) {
    const std::vector<char> none(view.balls.size(), 0);
    const std::vector<char> hanging = Reachable(view, none);
    view.coloredCount = 0;
    for (std::size_t i = 0; i < view.balls.size(); ++i) {
        view.balls[i].hanging = hanging[i] != 0;
        if (hanging[i] && view.balls[i].colored) ++view.coloredCount;
    }
}

Prediction Predict(const FieldView& view, const std::vector<engine::Vec3>& path, BallColor color) {
    Prediction p;
    const float reach = view.ballRadius * 2;
    // The shot flies until its edge meets a hanging ball's edge; loose balls are on their way
    // down and out of the picture.
    for (std::size_t s = 0; s + 1 < path.size() && !p.meets; ++s) {
        const engine::Vec2 a = path[s].XY();
        const engine::Vec2 b = path[s + 1].XY();
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < view.balls.size(); ++i) {
            if (!view.balls[i].hanging) continue;
            const float t = FirstMeeting(a, b, view.balls[i].pos, reach);
            if (t < best) {
                best = t;
                p.contact = static_cast<int>(i);
            }
        }
        if (best <= 1) {
            p.meets = true;
            p.bounces = static_cast<int>(s);
            p.landing = engine::Vec2::Lerp(a, b, best);
        }
    }
    if (!p.meets) return p;

    // The balls it comes to rest against, and its same-coloured group through them.
    const std::size_t n = view.balls.size();
    std::vector<char> inGroup(n, 0);
    std::vector<int> stack;
    for (std::size_t i = 0; i < n; ++i) {
        const FieldBall& b = view.balls[i];
        if (!b.hanging) continue;
        if (engine::Vec2::Distance(b.pos, p.landing) > reach + kRestReach &&
            static_cast<int>(i) != p.contact)
            continue;
        ++p.touching;
        if (b.colored && color != BallColor::None && b.color == color && !inGroup[i]) {
            inGroup[i] = 1;
            stack.push_back(static_cast<int>(i));
        }
    }
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        ++p.group;
        for (int next : view.balls[static_cast<std::size_t>(at)].links) {
            const auto k = static_cast<std::size_t>(next);
            const FieldBall& b = view.balls[k];
            if (inGroup[k] || !b.colored || b.color != color) continue;
            inGroup[k] = 1;
            stack.push_back(next);
        }
    }

    int cut = 0;
    if (p.group >= 2) {
        const std::vector<char> still = Reachable(view, inGroup);
        for (std::size_t i = 0; i < n; ++i) {
            if (view.balls[i].hanging && !inGroup[i] && !still[i]) ++cut;
        }
    }
    if (p.group >= 3) {
        p.burst = p.group;
        p.dropped = cut;
        for (std::size_t i = 0; i < n; ++i) {
            if (inGroup[i] && view.balls[i].kind != BallType::Simple) ++p.specials;
        }
    } else {
        p.wouldDrop = cut;
        p.danger = p.landing.y - view.ballRadius < view.dangerY;
    }
    return p;
}

}  // namespace tundrix_autoplay
