// Scene objects, their transforms and components, and the scene that owns them.
//
// The scene owns every object; an object owns its components; the transform hierarchy decides
// activation and world placement. Creation is immediate; destruction is queued to the end of
// the frame (Destroy) unless asked for at once (DestroyImmediate). Other code refers to objects
// and components across frames only through Ref<T>, which tests empty once they are gone.
#pragma once

#include <cassert>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/time.h"

namespace engine {

class Scene;
class SceneObject;
class Component;
class Collider;  // engine/physics
struct Contact;  // engine/physics

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *owner_; }

    Vec3 LocalPosition() const { return localPos_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRot_; }
    void SetLocalRotation(Quat q);
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    // The accumulated scale of the hierarchy (exact for unrotated parents).
    Vec3 LossyScale() const;
    // Moves by `delta` in world space.
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* Parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the object keeps its world placement, otherwise
    // its local values are kept and it moves with the new parent. nullptr makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<std::size_t>(i)]; }
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped whenever this transform's world placement may have changed (its own setters or
    // an ancestor's). Lets caches like physics bodies notice moves made by game code.
    std::uint64_t WorldVersion() const { return worldVersion_; }

private:
    friend class SceneObject;
    friend class Scene;
    void MarkWorldDirty();
    void UpdateWorld() const;

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPos_;
    Quat localRot_;
    Vec3 localScale_{1, 1, 1};

    mutable bool worldDirty_ = true;
    mutable Vec3 worldPos_;
    mutable Quat worldRot_;
    mutable Vec3 worldScale_{1, 1, 1};
    std::uint64_t worldVersion_ = 0;
};

// Base of every component. Override only the hooks you need; each says when it is called.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    // A disabled component gets no per-frame hooks; its routines keep running.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // Queued for destruction, or destroyed.
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Starts a timed routine owned by this component; its first step runs before this call
    // returns. The routine ends silently when this component is destroyed or its object is
    // deactivated. Starting on an inactive object does nothing and logs a warning.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `fn` after `delay` seconds of game time, as a routine of this component.
    RoutineHandle Invoke(std::function<void()> fn, float delay);

protected:
    // Once, when the component first lives in an active object (after its template is built).
    virtual void OnCreate() {}
    // Each time the component becomes active and enabled, and the reverse.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the component's first Update or FixedUpdate.
    virtual void Start() {}
    // Every frame, in creation order, while active and enabled.
    virtual void Update() {}
    // Every frame after all Updates and after routines resumed.
    virtual void LateUpdate() {}
    // Before every physics step (Time::DeltaTime() is the fixed step inside).
    virtual void FixedUpdate() {}
    // After a physics step, for contacts between solid colliders that began in it. The
    // contact is valid during the call only. Objects may be created, joined and destroyed here.
    virtual void OnContactBegin(const Contact& contact) { (void)contact; }
    // After a physics step, when this object's collider and `other` began to overlap and at
    // least one of the two is a trigger.
    virtual void OnTriggerBegin(Collider& other) { (void)other; }
    // Once, when the component is destroyed (only if OnCreate ran).
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Scene;
    friend class PhysicsDispatch;

    // The per-frame hooks a component type declares again below Component. The scene walks
    // only the components that have each one: most (bodies, colliders, renderers, widgets)
    // have none, and a frame of play would otherwise make thousands of empty virtual calls.
    // A hook that cannot be seen from here (declared again, protected, further down) counts
    // as declared, so a mistake can only cost a call, never skip one.
    enum HookKind { kUpdate, kLateUpdate, kFixedUpdate, kHookKinds };
    static constexpr std::uint8_t kAllHooks = (1u << kHookKinds) - 1;
    using HookFn = void (Component::*)();
    template <class T>
    static constexpr bool DeclaresUpdate() {
        if constexpr (requires { &T::Update; }) {
            return !std::is_same_v<decltype(&T::Update), HookFn>;
        } else {
            return true;
        }
    }
    template <class T>
    static constexpr bool DeclaresLateUpdate() {
        if constexpr (requires { &T::LateUpdate; }) {
            return !std::is_same_v<decltype(&T::LateUpdate), HookFn>;
        } else {
            return true;
        }
    }
    template <class T>
    static constexpr bool DeclaresFixedUpdate() {
        if constexpr (requires { &T::FixedUpdate; }) {
            return !std::is_same_v<decltype(&T::FixedUpdate), HookFn>;
        } else {
            return true;
        }
    }
    template <class T>
    static constexpr std::uint8_t HooksOf() {
        return static_cast<std::uint8_t>((DeclaresUpdate<T>() ? 1u << kUpdate : 0) |
                                         (DeclaresLateUpdate<T>() ? 1u << kLateUpdate : 0) |
                                         (DeclaresFixedUpdate<T>() ? 1u << kFixedUpdate : 0));
    }

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
    std::uint8_t hooks_ = kAllHooks;  // set by AddComponent from the type
    std::uint8_t listed_ = 0;         // the hooks whose run list holds this component
    std::size_t registryIndex_ = 0;  // position in the scene's creation-order list
    std::uint64_t sequence_ = 0;     // creation order, for the run lists
};

class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& GetScene() const { return *scene_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer, 0..15. The physics module applies a change to existing colliders.
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Queued for destruction, or being destroyed.
    bool IsDestroying() const { return destroying_; }
    // Kept across scene changes (the game has one scene; the flag is recorded for lookups).
    bool Persistent() const { return persistent_; }
    void SetPersistent(bool p) { persistent_ = p; }

    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        c->Component::hooks_ = Component::HooksOf<T>();
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children_) {
            if (T* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.children_) {
            child->Object().GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            if (T* c = t->Object().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    bool UnderConstruction() const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    bool tearingDown_ = false;
    int constructing_ = 0;  // >0 while a template builds it: hooks wait
    std::size_t registryIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// A template: a named function that builds an object hierarchy with its components and
// designer values. Instantiating calls it on a fresh object placed at a world position under
// a parent; the components' OnCreate/OnEnable run once the whole hierarchy is built.
using TemplateBuilder = std::function<void(SceneObject&)>;

template <class T>
class Template {
public:
    Template() = default;
    Template(std::string name, TemplateBuilder build)
        : name_(std::make_shared<const std::string>(std::move(name))),
          build_(std::make_shared<const TemplateBuilder>(std::move(build))) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Template(const Template<U>& o) : name_(o.name_), build_(o.build_) {}  // NOLINT

    explicit operator bool() const { return build_ != nullptr; }
    const std::string& Name() const { return *name_; }
    bool operator==(const Template& o) const { return build_ == o.build_; }

    // Builds a clone in the current scene; returns its T component (asserted present).
    T* Instantiate(Vec3 pos, Quat rot = {}, Transform* parent = nullptr) const;
    T* Instantiate(Vec3 pos, Transform* parent) const { return Instantiate(pos, Quat{}, parent); }

private:
    template <class U>
    friend class Template;
    friend class Scene;
    std::shared_ptr<const std::string> name_;
    std::shared_ptr<const TemplateBuilder> build_;
};

// Owns every object. One scene is current at a time (the one made last and not yet destroyed).
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current() { return current_; }
    // Distinct for every scene made in this process; lets class-wide caches notice a new scene.
    std::uint64_t Id() const { return id_; }

    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Builds `build` on a new object at world `pos`/`rot` under `parent`.
    SceneObject& Instantiate(const std::string& name, const TemplateBuilder& build, Vec3 pos,
                             Quat rot, Transform* parent);

    // Queued to the end of this frame, or `delay` seconds of game time from now.
    void Destroy(SceneObject& obj, float delay = 0);
    void Destroy(Component& c);
    // Destroys now: hooks run, children and routines go with it. Never call on an object
    // whose component is executing further down the call stack unless it returns at once.
    void DestroyImmediate(SceneObject& obj);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (!o || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            o->GetComponents(out);
        }
    }
    SceneObject* Find(std::string_view name) const;
    // Calls `fn` on every live object in creation order.
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
    std::size_t ObjectCount() const;
    // Objects made since the scene began (a counter for measurements; never goes down).
    std::uint64_t ObjectsCreated() const { return created_; }

    TimeState& Clock() { return time_; }
    const TimeState& Clock() const { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    // Room for `objects` objects and components destroyed in one frame (and torn down in one
    // tree), made before play: a chain reaction removes a hundred balls within a few frames.
    void ReserveDestroys(std::size_t objects);

    // The frame stages, called by the frame loop in this order (see docs/architecture.md).
    void RunFixedUpdates();
    void RunStartsAndUpdates();
    void ResumeRoutines() { routines_.ResumeFrame(time_); }
    void RunLateUpdates();
    void ResumeEndOfFrame() { routines_.ResumeEndOfFrame(time_); }
    void FlushDestroyed();

    // Called by the frame loop with every pair of components that must hear about a physics
    // event; exposed for the physics module.
    static void DeliverContact(Component& c, const Contact& contact) { c.OnContactBegin(contact); }
    static void DeliverTrigger(Component& c, Collider& other) { c.OnTriggerBegin(other); }

    // Hooks that run every frame right after the components' Update (tweens, particle
    // simulation). Returns a token for RemoveUpdateHook.
    int AddUpdateHook(std::function<void()> fn);
    void RemoveUpdateHook(int token);

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void Register(Component& c);
    void Unregister(Component& c);
    // Puts `c` on the run lists of its hooks (it may have become active and enabled).
    void List(Component& c);
    void Unlist(Component& c, int hook);
    void RunHook(int hook, void (Component::*fn)());
    void Awaken(SceneObject& obj);
    void Activated(Component& c);
    void Deactivated(Component& c, bool stopRoutines);
    void DestroyComponentNow(Component& c);
    void DestroyTree(SceneObject& obj);

    static Scene* current_;
    Scene* previous_;
    std::uint64_t id_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<Component*> components_;     // creation order; nulled when destroyed
    // For each hook (by Component::HookKind), in creation order, the components that have it
    // and may be active and enabled: every component that is active and enabled is there,
    // put in when it becomes so; one that is not is taken out when a frame meets it. A frame
    // of play has thousands of components with a hook (pooled effects, sound sources) and a
    // few dozen of them live.
    struct RunEntry {
        std::uint64_t sequence;
        Component* component;
    };
    static bool SequenceBefore(const RunEntry& e, std::uint64_t sequence) {
        return e.sequence < sequence;
    }
    std::vector<RunEntry> runLists_[Component::kHookKinds];
    std::uint64_t nextSequence_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    struct Delayed {
        Ref<SceneObject> obj;
        Ref<Component> comp;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // A deque: a hook may add another while the list runs, and elements must not move.
    std::deque<std::pair<int, std::function<void()>>> updateHooks_;
    int nextHook_ = 0;
    bool needsCompaction_ = false;
    std::uint64_t created_ = 0;
    TimeState time_;
    RoutineScheduler routines_;
};

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Template<T>::Instantiate(Vec3 pos, Quat rot, Transform* parent) const {
    assert(build_ && "instantiating an empty template");
    assert(Scene::Current() && "no current scene");
    SceneObject& obj = Scene::Current()->Instantiate(*name_, *build_, pos, rot, parent);
    if constexpr (std::is_same_v<T, SceneObject>) {
        return &obj;
    }
    T* t = obj.template GetComponent<T>();
    assert(t && "template does not carry the component it is typed with");
    return t;
}

}  // namespace engine
