#include "engine/base/tween.h"

#include "engine/base/handle.h"
#include "engine/base/log.h"
#include "engine/base/scene.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace engine {

float EvaluateEase(Ease ease, float t) {
    // The ends are returned exactly: the formulas below only come within rounding of them.
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::EaseOutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::Spring: {
            // A sine whose frequency rises with t, damped by (1 - t)^2.2, around a ramp that
            // is stretched early and relaxes to exactly 1 at t = 1.
            const float u = 1.0f - t;
            const float wave = std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(u, 2.2f);
            return (wave + t) * (1.0f + 1.2f * u);
        }
        case Ease::EaseInBack: {
            constexpr float kOvershoot = 1.70158f;
            return (kOvershoot + 1.0f) * t * t * t - kOvershoot * t * t;
        }
        case Ease::EaseInOutElastic: {
            constexpr float kPeriod = (2.0f * kPi) / 4.5f;
            if (t < 0.5f) {
                return -0.5f * std::exp2(20.0f * t - 10.0f) *
                       std::sin((20.0f * t - 11.125f) * kPeriod);
            }
            return 0.5f * std::exp2(-20.0f * t + 10.0f) *
                       std::sin((20.0f * t - 11.125f) * kPeriod) +
                   1.0f;
        }
    }
    return t;
}

namespace {

enum class Kind : std::uint8_t { Scale, Move, Value };
enum class SlotState : std::uint8_t { Free, Running, Ended };

// Frame times are floats: a second of 1/60 s frames sums to a hair off 1. Within this, a
// delay or duration counts as reached, so it ends on the frame it should.
constexpr double kTimeTolerance = 1e-6;

struct Record {
    std::uint32_t generation = 0;
    SlotState state = SlotState::Free;
    Kind kind = Kind::Value;
    Ease ease = Ease::Default;
    bool local = false;
    bool begun = false;      // the delay is over and the start value is known
    bool fixedFrom = false;  // the start value was given, not read when the delay ends
    std::uint64_t sceneId = 0;
    std::uint64_t startFrame = 0;
    Ref<SceneObject> target;
    Vec3 from, to;
    float fromValue = 0, toValue = 0;
    float duration = 0;
    // Double, so that summing frame times reaches the duration on the frame it should.
    double delay = 0, elapsed = 0;
    std::function<void(float)> onUpdate;
    Tween::Callback onComplete;
};

class TweenSystem {
  public:
    static TweenSystem& Get() {
        // Never destroyed: scenes that outlive static destruction may still drop their hook.
        static TweenSystem& system = *new TweenSystem;
        return system;
    }

    std::uint32_t Acquire(Scene& scene) {
        EnsureHook(scene);
        std::uint32_t i = 0;
        if (!free_.empty()) {
            i = free_.back();
            free_.pop_back();
        } else {
            records_.emplace_back();
            i = static_cast<std::uint32_t>(records_.size() - 1);
            // Keep the side lists able to hold every record, so ending tweens never grows them.
            free_.reserve(records_.size());
            ended_.reserve(records_.size());
        }
        Record& r = records_[i];
        r.generation = ++lastGeneration_;
        r.state = SlotState::Running;
        r.begun = false;
        r.elapsed = 0;
        r.sceneId = scene.Id();
        // A tween first moves in the frame after the one that started it, wherever in that
        // frame it was started, so durations and delays count whole frames of game time.
        r.startFrame = scene.Clock().frameCount;
        ++running_;
        return i;
    }

    void Reserve(std::size_t count) {
        free_.reserve(count);
        ended_.reserve(count);
        while (records_.size() < count) {
            records_.emplace_back();
            free_.push_back(static_cast<std::uint32_t>(records_.size() - 1));
        }
    }

    Record* Find(std::uint32_t index, std::uint32_t generation) {
        if (index >= records_.size()) return nullptr;
        Record& r = records_[index];
        return r.generation == generation && r.state == SlotState::Running ? &r : nullptr;
    }

    Record& At(std::uint32_t i) { return records_[i]; }

    // Ends a running record. Inside an update pass its callbacks may be executing, so they are
    // released when the pass ends.
    void End(std::uint32_t i) {
        Record& r = records_[i];
        if (r.state != SlotState::Running) return;
        r.state = SlotState::Ended;
        --running_;
        if (passDepth_ > 0) {
            ended_.push_back(i);
        } else {
            Release(i);
        }
    }

    void EndMatching(const SceneObject& obj, bool anyKind, Kind kind) {
        const Handle h = obj.GetHandle();
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            Record& r = records_[i];
            if (r.state == SlotState::Running && r.kind != Kind::Value &&
                r.target.GetHandle() == h && (anyKind || r.kind == kind)) {
                End(i);
            }
        }
    }

    bool AnyOn(const SceneObject& obj) const {
        const Handle h = obj.GetHandle();
        return std::any_of(records_.begin(), records_.end(), [h](const Record& r) {
            return r.state == SlotState::Running && r.kind != Kind::Value &&
                   r.target.GetHandle() == h;
        });
    }

    std::size_t Running() const { return running_; }

    void Update(Scene& scene) {
        // Most frames of play move nothing by tween, and the records (kept for the busiest
        // moment) would be walked for nothing.
        if (running_ == 0) return;
        ++passDepth_;
        const float dt = scene.Clock().deltaTime;
        const std::uint64_t frame = scene.Clock().frameCount;
        const std::uint64_t id = scene.Id();
        // The size is read every time: callbacks may start tweens (which wait for next frame).
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            Record& r = records_[i];  // a deque keeps references valid as it grows
            if (r.state != SlotState::Running || r.sceneId != id || r.startFrame == frame) {
                continue;
            }
            Advance(i, r, dt);
        }
        if (--passDepth_ == 0) {
            for (std::uint32_t i : ended_) Release(i);
            ended_.clear();
        }
    }

    // Drops the records of a scene that is going away.
    void ForgetScene(std::uint64_t sceneId) {
        std::erase(hookedScenes_, sceneId);
        for (std::uint32_t i = 0; i < records_.size(); ++i) {
            if (records_[i].state == SlotState::Running && records_[i].sceneId == sceneId) End(i);
        }
    }

  private:
    // Lives in the scene's update hook: when the scene drops its hooks, the tween system
    // forgets the scene.
    struct SceneGuard {
        explicit SceneGuard(std::uint64_t id) : sceneId(id) {}
        ~SceneGuard() { TweenSystem::Get().ForgetScene(sceneId); }
        SceneGuard(const SceneGuard&) = delete;
        SceneGuard& operator=(const SceneGuard&) = delete;
        std::uint64_t sceneId;
    };

    void EnsureHook(Scene& scene) {
        const std::uint64_t id = scene.Id();
        if (std::find(hookedScenes_.begin(), hookedScenes_.end(), id) != hookedScenes_.end()) {
            return;
        }
        hookedScenes_.push_back(id);
        auto guard = std::make_shared<SceneGuard>(id);
        Scene* s = &scene;  // the hook is owned by the scene, so it never outlives it
        scene.AddUpdateHook([guard, s] { TweenSystem::Get().Update(*s); });
    }

    void Release(std::uint32_t i) {
        Record& r = records_[i];
        r.state = SlotState::Free;
        r.target.Reset();
        r.onUpdate = nullptr;
        r.onComplete = nullptr;
        free_.push_back(i);
    }

    static void Apply(Record& r, SceneObject* obj, float eased, bool last) {
        switch (r.kind) {
            case Kind::Scale:
                obj->GetTransform().SetLocalScale(last ? r.to
                                                       : Vec3::LerpUnclamped(r.from, r.to, eased));
                break;
            case Kind::Move: {
                Vec3 p = last ? r.to : Vec3::LerpUnclamped(r.from, r.to, eased);
                if (r.local) {
                    obj->GetTransform().SetLocalPosition(p);
                } else {
                    obj->GetTransform().SetPosition(p);
                }
                break;
            }
            case Kind::Value:
                if (r.onUpdate) {
                    r.onUpdate(last ? r.toValue : LerpUnclamped(r.fromValue, r.toValue, eased));
                }
                break;
        }
    }

    void Advance(std::uint32_t i, Record& r, float dt) {
        SceneObject* obj = nullptr;
        if (r.kind != Kind::Value) {
            obj = r.target.Get();
            if (!obj) {
                End(i);  // the object is gone: nothing to animate, nobody to tell
                return;
            }
        }
        double step = dt;
        if (!r.begun) {
            r.delay -= step;
            if (r.delay > kTimeTolerance) return;
            step = r.delay < 0 ? -r.delay : 0.0;  // the part of this frame after the delay
            r.delay = 0;
            r.begun = true;
            if (r.kind == Kind::Scale && !r.fixedFrom) r.from = obj->GetTransform().LocalScale();
            if (r.kind == Kind::Move && !r.fixedFrom) {
                r.from =
                    r.local ? obj->GetTransform().LocalPosition() : obj->GetTransform().Position();
            }
        }
        r.elapsed += step;
        const bool last = r.elapsed >= static_cast<double>(r.duration) - kTimeTolerance;
        const float eased =
            last ? 1.0f
                 : EvaluateEase(r.ease,
                                static_cast<float>(r.elapsed / static_cast<double>(r.duration)));
        const std::uint32_t generation = r.generation;
        Apply(r, obj, eased, last);
        // The value callback may have stopped or replaced this tween.
        if (!last || r.generation != generation || r.state != SlotState::Running) return;
        Tween::Callback done = std::move(r.onComplete);
        End(i);
        if (done) done();
    }

    std::deque<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> ended_;
    std::vector<std::uint64_t> hookedScenes_;
    std::uint32_t lastGeneration_ = 0;
    std::size_t running_ = 0;
    int passDepth_ = 0;
};

float CheckedTime(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    Debug::LogWarningf("tween %s of %g seconds is invalid; using 0", what,
                       static_cast<double>(seconds));
    return 0.0f;
}

struct Slot {
    std::uint32_t index;
    std::uint32_t generation;
};

Slot StartOnObject(SceneObject& obj, Kind kind, Vec3 from, Vec3 to, float duration, float delay,
                   Ease ease, bool local, bool fixedFrom, Tween::Callback onComplete) {
    TweenSystem& sys = TweenSystem::Get();
    sys.EndMatching(obj, false, kind);
    const std::uint32_t i = sys.Acquire(obj.GetScene());
    Record& r = sys.At(i);
    r.kind = kind;
    r.target = Ref<SceneObject>(obj);
    r.from = from;
    r.to = to;
    r.duration = CheckedTime(duration, "duration");
    r.delay = CheckedTime(delay, "delay");
    r.ease = ease;
    r.local = local;
    r.fixedFrom = fixedFrom;
    r.onComplete = std::move(onComplete);
    return {i, r.generation};
}

}  // namespace

bool TweenHandle::IsRunning() const {
    return generation_ != 0 && TweenSystem::Get().Find(index_, generation_) != nullptr;
}

void TweenHandle::Stop() {
    if (generation_ != 0 && TweenSystem::Get().Find(index_, generation_)) {
        TweenSystem::Get().End(index_);
    }
}

void Tween::Reserve(std::size_t count) {
    TweenSystem::Get().Reserve(count);
}

TweenHandle Tween::ScaleTo(SceneObject& obj, Vec3 target, float duration, float delay, Ease ease,
                           Callback onComplete) {
    Slot s = StartOnObject(obj, Kind::Scale, {}, target, duration, delay, ease, true, false,
                           std::move(onComplete));
    return TweenHandle(s.index, s.generation);
}

TweenHandle Tween::ScaleFrom(SceneObject& obj, Vec3 from, float duration, float delay, Ease ease,
                             Callback onComplete) {
    const Vec3 back = obj.GetTransform().LocalScale();
    Slot s = StartOnObject(obj, Kind::Scale, from, back, duration, delay, ease, true, true,
                           std::move(onComplete));
    obj.GetTransform().SetLocalScale(from);
    return TweenHandle(s.index, s.generation);
}

TweenHandle Tween::MoveTo(SceneObject& obj, Vec3 target, float duration, float delay, Ease ease,
                          bool local, Callback onComplete) {
    Slot s = StartOnObject(obj, Kind::Move, {}, target, duration, delay, ease, local, false,
                           std::move(onComplete));
    return TweenHandle(s.index, s.generation);
}

TweenHandle Tween::ValueTo(float from, float to, float duration, float delay, Ease ease,
                           std::function<void(float)> onUpdate, Callback onComplete) {
    Scene* scene = Scene::Current();
    if (!scene) {
        Debug::LogWarning("value tween not started: there is no scene to run it");
        return {};
    }
    TweenSystem& sys = TweenSystem::Get();
    const std::uint32_t i = sys.Acquire(*scene);
    Record& r = sys.At(i);
    r.kind = Kind::Value;
    r.target.Reset();
    r.fromValue = from;
    r.toValue = to;
    r.duration = CheckedTime(duration, "duration");
    r.delay = CheckedTime(delay, "delay");
    r.ease = ease;
    r.onUpdate = std::move(onUpdate);
    r.onComplete = std::move(onComplete);
    return TweenHandle(i, r.generation);
}

void Tween::Stop(SceneObject& obj) {
    TweenSystem::Get().EndMatching(obj, true, Kind::Scale);
}

bool Tween::IsTweening(const SceneObject& obj) {
    return TweenSystem::Get().AnyOn(obj);
}

std::size_t Tween::RunningCount() {
    return TweenSystem::Get().Running();
}

}  // namespace engine
