/*
 * Runs the life of a tree of objects: cached world placement, activation, component hooks and
 * destruction. A setter on a transform marks its subtree stale, and the next read recomputes it
 * from the root down. A component is registered on attach, then gets OnCreate and OnEnable once
 * its object is active and built, Start at the next update stage, and per-frame hooks from run
 * lists sorted by creation sequence. Queued destruction is carried out by FlushDestroyed, which
 * should close the frame because it also renumbers the registries that teardown indexes into.
 */
#include "engine/base/scene.h"

#include <algorithm>
#include <deque>

#include "engine/base/log.h"

namespace engine {

// ---------------------------------------------------------------- Transform

void Transform::MarkWorldDirty() {
    // If this transform is dirty its whole subtree already is (a clean node always has clean
    // ancestors), so the walk stops there.
    if (worldDirty_) {
        // Only this node's version moves here; descendants already had theirs bumped when they
        // turned dirty and have not been read since.
        ++worldVersion_;
        return;
    }
    worldDirty_ = true;
    ++worldVersion_;
    for (Transform* c : children_) c->MarkWorldDirty();
}

// Cleans the parent first, recursively, so a clean node has only clean ancestors. MarkWorldDirty
// relies on that rule to stop its walk early.
void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    if (parent_) {
        parent_->UpdateWorld();
        worldRot_ = parent_->worldRot_ * localRot_;
        worldScale_ = Vec3::Scale(parent_->worldScale_, localScale_);
        // The local offset is scaled, then rotated, then moved by the parent. With an unrotated
        // parent at x = 10 and scale 2, local x = 1 lands at 10 + 2 * 1 = 12.
        worldPos_ = parent_->worldPos_ + parent_->worldRot_ * Vec3::Scale(parent_->worldScale_, localPos_);
    } else {
        worldRot_ = localRot_;
        worldScale_ = localScale_;
        worldPos_ = localPos_;
    }
    worldDirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPos_ = p;
    MarkWorldDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRot_ = q;
    MarkWorldDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkWorldDirty();
}

Vec3 Transform::Position() const {
    UpdateWorld();
    return worldPos_;
}

Quat Transform::Rotation() const {
    UpdateWorld();
    return worldRot_;
}

Vec3 Transform::LossyScale() const {
    UpdateWorld();
    return worldScale_;
}

namespace {
// A zero scale axis cannot be inverted, so it gives 0 instead of an infinity or NaN that would
// spread through the hierarchy.
float SafeDiv(float a, float b) { return b != 0.0f ? a / b : 0.0f; }
Vec3 SafeDiv(Vec3 a, Vec3 b) { return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)}; }
}  // namespace

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    UpdateWorld();
    // Undoes TransformPoint in reverse order: translation, rotation, scale. World x = 12 under an
    // unrotated transform at 10 with scale 2 gives (12 - 10) / 2 = 1.
    return SafeDiv(worldRot_.Inverse() * (world - worldPos_), worldScale_);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    UpdateWorld();
    return worldPos_ + worldRot_ * Vec3::Scale(worldScale_, local);
}

void Transform::SetPosition(Vec3 world) {
    if (parent_) {
        // The point is expressed in the parent's space because that is where localPos_ lives;
        // UpdateWorld will apply the parent again on the next read.
        SetLocalPosition(parent_->InverseTransformPoint(world));
    } else {
        SetLocalPosition(world);
    }
}

void Transform::SetRotation(Quat world) {
    if (parent_) {
        // World rotation is parent * local, so local is the parent's inverse times world, in that
        // order; quaternion products do not commute.
        SetLocalRotation(parent_->Rotation().Inverse() * world);
    } else {
        SetLocalRotation(world);
    }
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform itself, so a transform counts as its own child.
    // SetParent's assertion depends on that to reject self-parenting as well as cycles.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    assert((!parent || !parent->IsChildOf(*this)) && "an object cannot become its own descendant");
    // The world placement has to be read while the old parent is still linked; after the relink
    // these calls would compute it under the new one.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    worldDirty_ = false;  // force the walk below to reach the whole subtree
    MarkWorldDirty();
    if (worldPositionStays) {
        if (parent_) {
            // Only the parent is read from here on, so this node stays dirty and the local values
            // written directly below are picked up by the next UpdateWorld.
            localScale_ = SafeDiv(scale, parent_->LossyScale());
            localRot_ = parent_->Rotation().Inverse() * rot;
            localPos_ = parent_->InverseTransformPoint(pos);
        } else {
            localScale_ = scale;
            localRot_ = rot;
            localPos_ = pos;
        }
        MarkWorldDirty();
    }
    // Comes last because it may run OnEnable or OnDisable, which should see the finished links and
    // placement. A root counts as having an active parent.
    owner_->UpdateActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy_ : true);
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }
Scene& Component::GetScene() const { return object_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy_; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Listing does not wait for OnCreate: RunHook passes over unstarted components anyway.
    // Disabling has no matching Unlist, since RunHook drops the entry when it next meets it.
    if (enabled && object_ && object_->activeInHierarchy_) object_->scene_->List(*this);
    // Before OnCreate there is no hook to pair; Activated will look at enabled_ when it runs.
    // Testing created_ first also keeps object_ from being read on a component that is not
    // attached yet.
    if (!created_ || !object_->activeInHierarchy_) return;
    if (enabled) {
        GetScene().Activated(*this);
    } else {
        // False leaves the routines running: disabling a component stops its hooks only, while
        // deactivating the object stops both.
        GetScene().Deactivated(*this, false);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object_->activeInHierarchy_ || destroying_) {
        Debug::LogWarningf("routine not started: object \"%s\" is inactive or destroyed",
                           object_->Name().c_str());
        return {};
    }
    return GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { GetScene().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetScene().Routines().StopOwner(this); }

namespace {
// The callable is taken by value so that it lives in the coroutine frame; a reference could dangle
// by the time the wait is over.
Routine InvokeRoutine(std::function<void()> fn, float delay) {
    co_await WaitSeconds(delay);
    fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float delay) {
    return StartRoutine(InvokeRoutine(std::move(fn), delay));
}

// ---------------------------------------------------------------- SceneObject

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 16 && "physics layers are 0..15");
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_.Parent();
    // The flag is stored even under an inactive parent, where nothing else changes yet; it takes
    // effect when the parent becomes active.
    UpdateActiveInHierarchy(p ? p->Object().activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk, because the children depend only on this value. A child
    // with its own activeSelf_ off stops the walk in the same way.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        // The run lists must hold every active and enabled component, so listing happens even when
        // the hooks below are held back.
        for (const auto& c : components_) {
            if (c->enabled_) scene_->List(*c);
        }
    }
    // During a template build only the flags and lists change; Awaken delivers the hooks
    // afterwards. An object being destroyed gets its OnDisable from the teardown.
    const bool hooks = !UnderConstruction() && !destroying_;
    // Indexes, not iterators: hooks may add components or children.
    for (std::size_t i = 0; hooks && i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.destroying_) continue;
        if (now) {
            scene_->Activated(c);
        } else {
            scene_->Deactivated(c, true);
        }
        if (activeInHierarchy_ != now) return;  // a hook flipped us back; it handled the rest
    }
    for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
        // Passes the current flag, not the parameter, so this object's own activeSelf_ counts for
        // the children too.
        transform_.children_[i]->owner_->UpdateActiveInHierarchy(activeInHierarchy_);
    }
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // The back pointer must be set before Register, which asks IsActiveAndEnabled and so reads the
    // object.
    ref.object_ = this;
    components_.push_back(std::move(c));
    scene_->Register(ref);
    // On a live object OnCreate and OnEnable therefore run before AddComponent returns. Under
    // construction they wait for Awaken, so they can see siblings and children added later by the
    // template.
    if (activeInHierarchy_ && !destroying_ && !UnderConstruction()) scene_->Activated(ref);
}

bool SceneObject::UnderConstruction() const {
    // Instantiate raises the counter only on the root it builds, so objects made beneath it find
    // out by climbing.
    for (const Transform* t = &transform_; t; t = t->Parent()) {
        if (t->Object().constructing_ > 0) return true;
    }
    return false;
}

// ---------------------------------------------------------------- Scene

Scene* Scene::current_ = nullptr;

namespace {
std::uint64_t nextSceneId = 0;
}

// Each scene remembers the one that was current before it, and the destructor puts that one back.
Scene::Scene() : previous_(current_), id_(++nextSceneId), routines_(time_) { current_ = this; }

Scene::~Scene() {
    // Roots go first so that each takes its subtree along in teardown order. The second pass picks
    // up what is left, such as objects already queued, which the first pass skips.
    for (auto& o : objects_) {
        if (o && !o->transform_.Parent() && !o->destroying_) DestroyImmediate(*o);
    }
    for (auto& o : objects_) {
        if (o) DestroyImmediate(*o);
    }
    routines_.StopAll();
    if (current_ == this) current_ = previous_;
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    ++created_;
    SceneObject& obj = *objects_.back();
    // The index is the object's slot in objects_, used by DestroyTree to free it; compaction
    // rewrites it.
    obj.registryIndex_ = objects_.size() - 1;
    if (parent) obj.transform_.SetParent(parent, false);
    return obj;
}

SceneObject& Scene::Instantiate(const std::string& name, const TemplateBuilder& build, Vec3 pos,
                                Quat rot, Transform* parent) {
    SceneObject& obj = CreateObject(name, parent);
    // Position and rotation are set after parenting, so the world values are converted into the
    // parent's space.
    obj.transform_.SetPosition(pos);
    obj.transform_.SetRotation(rot);
    // While the count is above zero, Attach and UpdateActiveInHierarchy hold back hooks for the
    // whole subtree. It must return to zero before later activation changes can deliver them.
    ++obj.constructing_;
    build(obj);
    --obj.constructing_;
    Awaken(obj);
    return obj;
}

void Scene::Awaken(SceneObject& obj) {
    // An inactive branch is left alone, and its components get OnCreate when
    // UpdateActiveInHierarchy first turns it on. Active objects run parent before children, and
    // even disabled components get OnCreate.
    if (!obj.activeInHierarchy_ || obj.destroying_) return;
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (!c.destroying_) Activated(c);
    }
    for (std::size_t i = 0; i < obj.transform_.children_.size(); ++i) {
        Awaken(obj.transform_.children_[i]->Object());
    }
}

void Scene::Register(Component& c) {
    c.registryIndex_ = components_.size();
    // Unlike registryIndex_, the sequence survives compaction unchanged, which lets the run lists
    // use it as a sort key.
    c.sequence_ = ++nextSequence_;
    components_.push_back(&c);
    if (c.IsActiveAndEnabled()) List(c);
}

void Scene::Unregister(Component& c) {
    components_[c.registryIndex_] = nullptr;
    for (int h = 0; h < Component::kHookKinds; ++h) {
        // Run entries are raw pointers, so they must go before the component is freed; the lazy
        // removal in RunHook would read freed memory.
        if (c.listed_ & (1u << h)) Unlist(c, h);
    }
    needsCompaction_ = true;
}

void Scene::List(Component& c) {
    for (int h = 0; h < Component::kHookKinds; ++h) {
        const unsigned bit = 1u << h;
        // Skips hooks the type does not declare and lists that already hold the component, so
        // repeated calls add no duplicates.
        if (!(c.hooks_ & bit) || (c.listed_ & bit)) continue;
        std::vector<RunEntry>& list = runLists_[h];
        // Keeps creation order however late a component is enabled: with sequences 3 and 9 listed,
        // 5 goes between them.
        auto at = std::lower_bound(list.begin(), list.end(), c.sequence_, SequenceBefore);
        list.insert(at, RunEntry{c.sequence_, &c});
        c.listed_ |= static_cast<std::uint8_t>(bit);
    }
}

void Scene::Unlist(Component& c, int h) {
    std::vector<RunEntry>& list = runLists_[h];
    auto at = std::lower_bound(list.begin(), list.end(), c.sequence_, SequenceBefore);
    assert(at != list.end() && at->component == &c && "run list out of step");
    list.erase(at);
    c.listed_ &= static_cast<std::uint8_t>(~(1u << h));
}

// Every component with the hook, in creation order, that is started, active and enabled when
// its turn comes; components made meanwhile wait for the next run. A hook may enable, disable,
// make and destroy anything, so after each call the walk finds its place again by sequence.
void Scene::RunHook(int h, void (Component::*fn)()) {
    std::vector<RunEntry>& list = runLists_[h];
    // Fixes the limit for this run. An older component enabled by a hook still gets its turn if
    // its sequence lies ahead of the walk.
    const std::uint64_t last = nextSequence_;
    std::size_t i = 0;
    while (i < list.size() && list[i].sequence <= last) {
        Component* c = list[i].component;
        if (!c->IsActiveAndEnabled()) {
            // Removal moves the next entry into slot i, so i stays put. The cleared bit lets List
            // put the component back once it is active again.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            c->listed_ &= static_cast<std::uint8_t>(~(1u << h));
            continue;
        }
        // It stays listed, so it joins the runs after its Start without being added again.
        if (!c->started_) {
            ++i;
            continue;
        }
        // Copied before the call, because the hook may destroy the component and its entry.
        const std::uint64_t done = list[i].sequence;
        (c->*fn)();
        if (i < list.size() && list[i].sequence == done) {
            ++i;
        } else {
            // Say 3, 5 and 9 are listed and the hook of 5, at index 1, destroys 3. Slot 1 now
            // holds 9, so the search for 6 returns index 1 and 9 gets its turn; a plain increment
            // would skip it.
            i = static_cast<std::size_t>(
                std::lower_bound(list.begin(), list.end(), done + 1, SequenceBefore) - list.begin());
        }
    }
}

void Scene::Activated(Component& c) {
    if (!c.created_) {
        // Set before the call so that a hook which toggles its own object cannot cause a second
        // OnCreate.
        c.created_ = true;
        c.OnCreate();
    }
    // Tested after OnCreate, which may have disabled the component or deactivated its object.
    // enabledCalled_ keeps OnEnable and OnDisable strictly paired.
    if (c.enabled_ && c.object_->activeInHierarchy_ && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
    // A component toggled before its Start can be queued twice; the started_ test in
    // RunStartsAndUpdates makes the second entry harmless.
    if (!c.started_) pendingStart_.emplace_back(c);
}

void Scene::Deactivated(Component& c, bool stopRoutines) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
    if (stopRoutines) routines_.StopOwner(&c);
}

void Scene::Destroy(SceneObject& obj, float delay) {
    if (obj.destroying_) return;
    if (delay > 0) {
        // The object is not marked yet, so lookups still find it until the time comes. With the
        // clock at 10 and a delay of 2 it falls due at 12.
        delayedDestroy_.push_back({Ref<SceneObject>(obj), {}, time_.time + static_cast<double>(delay)});
        return;
    }
    // Lookups skip the object from now on, but per-frame hooks still reach its components until
    // the flush. The mark also keeps it from being queued twice.
    obj.destroying_ = true;
    destroyQueue_.emplace_back(obj);
}

void Scene::Destroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Scene::DestroyImmediate(SceneObject& obj) {
    // Tear down hooks first (the whole subtree sees OnDisable, then OnDestroy, while every
    // object still exists), then free the memory children first. A hook that destroys an
    // object already being torn down is ignored.
    if (obj.tearingDown_) return;
    obj.destroying_ = true;
    DestroyTree(obj);
}

namespace {
// Lists kept from one teardown to the next, one per nesting level (a hook may tear another
// tree down at once; a deque keeps the outer lists in place as it grows), so tearing objects
// down allocates nothing once they have grown. Scratch space only: nothing in them outlives
// the call.
std::deque<std::vector<SceneObject*>>& TreeScratch() {
    static std::deque<std::vector<SceneObject*>> lists;
    return lists;
}
}  // namespace

void Scene::ReserveDestroys(std::size_t objects) {
    delayedDestroy_.reserve(objects);
    destroyQueue_.reserve(objects);
    componentDestroyQueue_.reserve(objects);
    std::deque<std::vector<SceneObject*>>& scratch = TreeScratch();
    // Only the outermost level is reserved; nested teardowns grow their own lists on first use.
    if (scratch.empty()) scratch.emplace_back();
    scratch.front().reserve(objects);
}

void Scene::DestroyTree(SceneObject& obj) {
    std::deque<std::vector<SceneObject*>>& treeScratch = TreeScratch();
    static std::size_t treeDepth = 0;
    if (treeScratch.size() <= treeDepth) treeScratch.emplace_back();
    std::vector<SceneObject*>& tree = treeScratch[treeDepth];
    ++treeDepth;
    tree.clear();
    tree.push_back(&obj);
    // Appending children while walking gives breadth-first order, parents before children. All
    // marks are set before the first hook runs, so a nested DestroyImmediate on a member returns
    // at once.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree[i]->destroying_ = true;
        tree[i]->tearingDown_ = true;
        for (Transform* c : tree[i]->transform_.children_) tree.push_back(c->owner_);
    }
    for (SceneObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            Deactivated(c, true);
        }
    }
    // Walking backwards puts descendants first. For A with children B and C, and D under B, the
    // list is A, B, C, D and OnDestroy runs D, C, B, A.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        for (std::size_t i = 0; i < (*it)->components_.size(); ++i) {
            Component& c = *(*it)->components_[i];
            if (c.created_) {
                c.created_ = false;
                c.OnDestroy();
            }
            routines_.StopOwner(&c);  // OnDestroy must not leave routines behind
        }
    }
    // Only the top object has a parent that survives, and that parent must not keep a pointer to
    // freed memory. Links inside the tree disappear with their objects.
    if (Transform* p = obj.transform_.Parent()) std::erase(p->children_, &obj.transform_);
    obj.transform_.parent_ = nullptr;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SceneObject* o = *it;
        for (auto& c : o->components_) Unregister(*c);
        o->transform_.children_.clear();
        // The slot is emptied, not erased, so the registry indexes of other objects stay valid
        // until FlushDestroyed compacts.
        objects_[o->registryIndex_].reset();
    }
    // Clearing keeps the capacity for the next teardown at this depth.
    tree.clear();
    --treeDepth;
    needsCompaction_ = true;
}

void Scene::DestroyComponentNow(Component& c) {
    SceneObject& o = *c.object_;
    Deactivated(c, true);
    if (c.created_) {
        c.created_ = false;
        c.OnDestroy();
    }
    routines_.StopOwner(&c);
    Unregister(c);
    // This frees the component, so c must not be used afterwards; Unregister needs it alive and
    // therefore comes first.
    std::erase_if(o.components_, [&c](const auto& p) { return p.get() == &c; });
    needsCompaction_ = true;
}

SceneObject* Scene::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        // With duplicate names the oldest live object wins, since compaction preserves creation
        // order.
        if (o && !o->destroying_ && o->name_ == name) return o.get();
    }
    return nullptr;
}

void Scene::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
    // The size is read on each pass, so objects created by the callback are visited as well.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i] && !objects_[i]->destroying_) fn(*objects_[i]);
    }
}

std::size_t Scene::ObjectCount() const {
    return static_cast<std::size_t>(
        std::count_if(objects_.begin(), objects_.end(),
                      [](const auto& o) { return o && !o->destroying_; }));
}

void Scene::RunFixedUpdates() {
    time_.inFixedStep = true;
    RunHook(Component::kFixedUpdate, &Component::FixedUpdate);
    time_.inFixedStep = false;
}

void Scene::RunStartsAndUpdates() {
    // Components added by a Start get theirs in the same loop.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // Entries that are gone, started or not active and enabled are dropped for good by the
        // clear below. An inactive one is queued again by Activated when it comes back.
        Component* c = pendingStart_[i].Get();
        if (c && !c->started_ && c->IsActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
    pendingStart_.clear();
    RunHook(Component::kUpdate, &Component::Update);
    const std::size_t hooks = updateHooks_.size();  // hooks added now run from next frame
    for (std::size_t i = 0; i < hooks; ++i) {
        if (updateHooks_[i].second) updateHooks_[i].second();
    }
}

void Scene::RunLateUpdates() {
    RunHook(Component::kLateUpdate, &Component::LateUpdate);
}

void Scene::FlushDestroyed() {
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        Delayed& d = delayedDestroy_[i];
        if (!d.obj && !d.comp) {
            // The last entry fills the gap and i stays, so the moved entry is examined next. Order
            // does not matter in this list.
            delayedDestroy_[i] = delayedDestroy_.back();
            delayedDestroy_.pop_back();
        } else if (time_.time + 1e-5 >= d.at) {
            // Goes through the normal queue, which is drained further down, so the object is gone
            // by the end of this same flush. The small tolerance above lets an entry due at 12 go
            // at 11.999995.
            if (SceneObject* o = d.obj.Get()) Destroy(*o);
            if (Component* c = d.comp.Get()) Destroy(*c);
            delayedDestroy_[i] = delayedDestroy_.back();
            delayedDestroy_.pop_back();
        } else {
            ++i;
        }
    }
    // In the order they were asked for; OnDestroy hooks may queue more, which go too.
    for (std::size_t i = 0; i < componentDestroyQueue_.size() || i < destroyQueue_.size(); ++i) {
        if (i < componentDestroyQueue_.size()) {
            // A reference tests empty here if the component already went with its object, so
            // nothing is destroyed twice.
            if (Component* p = componentDestroyQueue_[i].Get()) DestroyComponentNow(*p);
        }
        if (i < destroyQueue_.size()) {
            if (SceneObject* p = destroyQueue_[i].Get()) DestroyImmediate(*p);
        }
    }
    componentDestroyQueue_.clear();
    destroyQueue_.clear();
    std::erase_if(updateHooks_, [](const auto& h) { return !h.second; });
    if (needsCompaction_) {
        std::erase(components_, nullptr);
        // Unregister and DestroyTree index by these values, so they must match the closed-up
        // lists: with slots A, empty, C, the index of C goes from 2 to 1.
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
        std::erase_if(objects_, [](const auto& o) { return !o; });
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->registryIndex_ = i;
        needsCompaction_ = false;
    }
}

int Scene::AddUpdateHook(std::function<void()> fn) {
    // Tokens count up from 1 and are not reused after removal.
    updateHooks_.emplace_back(++nextHook_, std::move(fn));
    return nextHook_;
}

void Scene::RemoveUpdateHook(int token) {
    // Only emptied here: the list may be running. FlushDestroyed drops the empty entries.
    for (auto& h : updateHooks_) {
        if (h.first == token) h.second = nullptr;
    }
}

}  // namespace engine
