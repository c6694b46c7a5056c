#include "tools/autoplay/planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tundrix_autoplay {
namespace {

using Tundrix_Engine::BallColor;
using Tundrix_Engine::BallType;

// How far past touching a resting shot still counts on joining a neighbour besides the one it
// struck. Balls held by their joints often stop a hair short of touching and never join, so
// only a ball the shot truly presses against is counted. (Letting the shot swing down round
// the ball it struck onto the next one, as a pendulum would, made the careful player lose
// more: the swing stops short of touching as well.)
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

namespace {

// What a special kind does when it goes (its chain bursts, a blast or a strike takes it) or,
// for the plain kinds, as soon as a ball touches it.
enum class Effect { None, Blast, Strike, Ice, Paint };

Effect EffectOf(BallType kind) {
    switch (kind) {
        case BallType::Bomb:
        case BallType::BombColored:
            return Effect::Blast;
        case BallType::Lightning:
        case BallType::LightningColored:
            return Effect::Strike;
        case BallType::Freeze:
        case BallType::FreezeColored:
        case BallType::Nitrogen:
            return Effect::Ice;
        case BallType::Brush:
        case BallType::BrushColored:
            return Effect::Paint;
        default:
            return Effect::None;
    }
}

// The plain special kinds go off at a touch; their coloured variants wait for their chain.
bool GoesOnTouch(BallType kind) {
    switch (kind) {
        case BallType::Bomb:
        case BallType::Lightning:
        case BallType::Freeze:
        case BallType::Brush:
        case BallType::Nitrogen:
            return true;
        default:
            return false;
    }
}

// Kinds that break at the first touch (and any frozen ball).
bool BreaksOnTouch(const FieldBall& b) {
    return b.frozen || b.kind == BallType::Crashed || b.kind == BallType::Bubble ||
           (b.kind == BallType::Frozen && !b.base);
}

// A shot of these kinds takes part in same-colour chains.
bool ShotChains(BallType kind) {
    switch (kind) {
        case BallType::Simple:
        case BallType::Chameleon:
        case BallType::Anchored:
        case BallType::FreezeColored:
        case BallType::BrushColored:
        case BallType::BombColored:
        case BallType::LightningColored:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<engine::Vec3> BallPath(const std::vector<engine::Vec3>& aim, float radius) {
    std::vector<engine::Vec3> out;
    if (aim.empty()) return out;
    out.push_back(aim.front());
    for (std::size_t k = 1; k + 1 < aim.size(); ++k) {
        const engine::Vec2 p = aim[k].XY();
        const engine::Vec2 in = (p - aim[k - 1].XY()).Normalized();
        const engine::Vec2 outDir = (aim[k + 1].XY() - p).Normalized();
        engine::Vec2 n = outDir - in;  // away from the wall
        if (n.SqrMagnitude() < 1e-8f) continue;
        n = n.Normalized();
        // Where it has slid to when steered on (it met the wall a little lower, on the way).
        const engine::Vec2 slid = p + n * radius;
        out.push_back({slid.x, slid.y, aim[k].z});
    }
    if (aim.size() >= 2) {
        const engine::Vec2 from = out.back().XY();
        const engine::Vec2 to = aim.back().XY();
        const engine::Vec2 d = (to - from).Normalized();
        const engine::Vec2 far = to + d * 40.0f;
        out.push_back(aim.back());
        out.push_back({far.x, far.y, aim.back().z});
    }
    return out;
}

Prediction Predict(const FieldView& view, const std::vector<engine::Vec3>& path,
                   const ShotBall& shot) {
    Prediction p;
    const float reach = view.ballRadius * 2;
    const BallColor color = shot.color;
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
    const std::size_t n = view.balls.size();
    const FieldBall& struck = view.balls[static_cast<std::size_t>(p.contact)];
    // A kind that takes no joint turns the shot away: where it ends nobody can tell.
    if (!struck.joins) {
        p.refused = true;
        return p;
    }

    // The balls it comes to rest against.
    std::vector<int> touched;
    for (std::size_t i = 0; i < n; ++i) {
        const FieldBall& b = view.balls[i];
        if (!b.hanging || !b.joins) continue;
        if (static_cast<int>(i) == p.contact ||
            engine::Vec2::Distance(b.pos, p.landing) <= reach + kRestReach)
            touched.push_back(static_cast<int>(i));
    }
    p.touching = static_cast<int>(touched.size());

    // Its same-coloured group through them.
    std::vector<char> inGroup(n, 0);
    std::vector<int> stack;
    const bool chains = ShotChains(shot.kind) && color != BallColor::None;
    if (chains) {
        for (int i : touched) {
            const FieldBall& b = view.balls[static_cast<std::size_t>(i)];
            if (b.colored && b.color == color && !inGroup[static_cast<std::size_t>(i)]) {
                inGroup[static_cast<std::size_t>(i)] = 1;
                stack.push_back(i);
            }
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

    // What goes: the burst chain, then whatever the specials set off, one setting off the next.
    std::vector<char> gone(n, 0);
    std::vector<char> iced(n, 0), paint(n, 0);
    std::vector<int> queue;
    auto take = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        if (gone[k] || !view.balls[k].hanging || !view.balls[k].destroyable) return;
        gone[k] = 1;
        queue.push_back(i);
    };
    const bool bursts = chains && p.group >= 3;
    if (bursts) {
        for (std::size_t i = 0; i < n; ++i) {
            if (inGroup[i]) take(static_cast<int>(i));
        }
    }
    for (int i : touched) {
        const FieldBall& b = view.balls[static_cast<std::size_t>(i)];
        if (GoesOnTouch(b.kind) || BreaksOnTouch(b)) take(i);
    }
    const std::size_t fromBurst = queue.size();
    int blastCount = 0;
    // The shot's own kind, when it is a special: it goes off where it lands (the coloured
    // ones only with their burst).
    struct Source {
        engine::Vec2 pos;
        BallType kind;
        BallColor color;
        float reach;
    };
    auto setOff = [&](const Source& s) {
        ++p.specials;
        switch (EffectOf(s.kind)) {
            case Effect::Blast:
                for (std::size_t i = 0; i < n; ++i) {
                    if (engine::Vec2::Distance(view.balls[i].pos, s.pos) <=
                        s.reach + view.ballRadius)
                        take(static_cast<int>(i));
                }
                break;
            case Effect::Strike:
                for (std::size_t i = 0; i < n; ++i) {
                    const FieldBall& b = view.balls[i];
                    if (b.colored && !b.base && b.color == s.color) take(static_cast<int>(i));
                }
                break;
            case Effect::Ice:
            case Effect::Paint:
                for (std::size_t i = 0; i < n; ++i) {
                    const FieldBall& b = view.balls[i];
                    if (!b.hanging ||
                        engine::Vec2::Distance(b.pos, s.pos) > s.reach + view.ballRadius)
                        continue;
                    if (EffectOf(s.kind) == Effect::Ice) {
                        iced[i] = 1;
                    } else if (b.colored && b.color != s.color) {
                        paint[i] = 1;
                    }
                }
                break;
            case Effect::None:
                break;
        }
    };
    const Effect own = EffectOf(shot.kind);
    if (own != Effect::None && (!ShotChains(shot.kind) || bursts))
        setOff({p.landing, shot.kind, color, shot.reach});
    else if (shot.kind == BallType::Hammer)
        take(p.contact);  // the hammer crashes what it hits
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const FieldBall& b = view.balls[static_cast<std::size_t>(queue[q])];
        if (EffectOf(b.kind) == Effect::None) continue;
        setOff({b.pos, b.kind, b.color, b.reach});
    }
    for (std::size_t q = fromBurst; q < queue.size(); ++q) ++blastCount;
    if (bursts) {
        // Balls of the burst chain that are not the shot's group were taken by their kinds.
        for (std::size_t q = 0; q < fromBurst; ++q) {
            if (!inGroup[static_cast<std::size_t>(queue[q])]) ++blastCount;
        }
    }

    const bool anyGone = !queue.empty();
    int cut = 0;
    if (anyGone || p.group >= 2) {
        // A pair that does not burst yet: what its burst would cut loose later.
        const std::vector<char>& without = anyGone ? gone : inGroup;
        const std::vector<char> still = Reachable(view, without);
        for (std::size_t i = 0; i < n; ++i) {
            if (view.balls[i].hanging && !without[i] && !still[i]) ++cut;
        }
    }
    if (anyGone) {
        p.dropped = cut;
        const std::vector<char> still = Reachable(view, gone);
        for (std::size_t i = 0; i < n; ++i) {
            const FieldBall& b = view.balls[i];
            if (!b.hanging || !b.colored) continue;
            if (gone[i] || !still[i]) ++p.coloredGone;
            else if (iced[i]) ++p.frozen;
            else if (paint[i]) ++p.painted;
        }
    } else {
        p.wouldDrop = p.group >= 2 ? cut : 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!view.balls[i].colored) continue;
            if (iced[i]) ++p.frozen;
            else if (paint[i]) ++p.painted;
        }
    }
    if (bursts) p.burst = p.group;
    p.blasted = blastCount;
    p.danger = !bursts && !anyGone && p.landing.y - view.ballRadius < view.dangerY;
    return p;
}

}  // namespace tundrix_autoplay
