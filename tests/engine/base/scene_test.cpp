#include "engine/base/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/frame.h"

using namespace engine;
using testing_support::StepFrame;
using testing_support::StepFrames;

namespace {

// Records every hook it receives, with the object's name, into a shared journal.
struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    bool Has(const std::string& s) const {
        for (const auto& l : lines) {
            if (l == s) return true;
        }
        return false;
    }
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& l : lines) n += l == s ? 1 : 0;
        return n;
    }
};

class Recorder : public Component {
public:
    explicit Recorder(Journal& j) : journal(&j) {}
    Journal* journal;
    int value = 0;  // a "designer value" set by templates

protected:
    std::string N(const char* hook) { return Object().Name() + "." + hook; }
    void OnCreate() override { journal->Add(N("create") + ":" + std::to_string(value)); }
    void OnEnable() override { journal->Add(N("enable")); }
    void OnDisable() override { journal->Add(N("disable")); }
    void Start() override { journal->Add(N("start")); }
    void Update() override { journal->Add(N("update")); }
    void LateUpdate() override { journal->Add(N("late")); }
    void OnDestroy() override { journal->Add(N("destroy")); }
};

class Other : public Component {};

}  // namespace

TEST(Transform, WorldPlacementFollowsParents) {
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& child = scene.CreateObject("child", &root.GetTransform());
    root.GetTransform().SetLocalPosition({10, 0, 0});
    root.GetTransform().SetLocalScale({2, 2, 2});
    root.GetTransform().SetLocalRotation(Quat::FromZ(90));
    child.GetTransform().SetLocalPosition({1, 0, 0});

    Vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);  // rotated 90° and scaled by 2

    // Moving the parent moves the child's cached world position too.
    root.GetTransform().SetLocalPosition({0, 5, 0});
    EXPECT_NEAR(child.GetTransform().Position().y, 7, 1e-5);

    // Setting a world position under a transformed parent lands exactly there.
    child.GetTransform().SetPosition({3, 4, 5});
    Vec3 q = child.GetTransform().Position();
    EXPECT_NEAR(q.x, 3, 1e-5);
    EXPECT_NEAR(q.y, 4, 1e-5);
    EXPECT_NEAR(q.z, 5, 1e-5);
    EXPECT_NEAR(child.GetTransform().Rotation().ZDegrees(), 90, 1e-3);
}

TEST(Transform, ReparentKeepsWorldPlacementOrLocalValues) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& c = scene.CreateObject("c", &a.GetTransform());
    a.GetTransform().SetLocalPosition({1, 1, 0});
    b.GetTransform().SetLocalPosition({-4, 2, 0});
    c.GetTransform().SetLocalPosition({1, 0, 0});

    c.GetTransform().SetParent(&b.GetTransform(), true);
    EXPECT_EQ(c.GetTransform().Position(), Vec3(2, 1, 0));
    EXPECT_EQ(b.GetTransform().ChildCount(), 1);
    EXPECT_EQ(a.GetTransform().ChildCount(), 0);

    c.GetTransform().SetParent(&a.GetTransform(), false);
    EXPECT_EQ(c.GetTransform().LocalPosition(), Vec3(6, -1, 0));
    EXPECT_EQ(c.GetTransform().Position(), Vec3(7, 0, 0));
}

TEST(Transform, WorldVersionChangesWhenAnAncestorMoves) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b", &a.GetTransform());
    SceneObject& c = scene.CreateObject("c", &b.GetTransform());
    (void)c.GetTransform().Position();
    auto v = c.GetTransform().WorldVersion();
    a.GetTransform().SetLocalPosition({0, 1, 0});
    EXPECT_NE(c.GetTransform().WorldVersion(), v);
    // A second move before anyone read the position must still be seen.
    v = c.GetTransform().WorldVersion();
    (void)c.GetTransform().Position();
    a.GetTransform().SetLocalPosition({0, 2, 0});
    EXPECT_NE(c.GetTransform().WorldVersion(), v);
    EXPECT_EQ(c.GetTransform().Position().y, 2);
}

TEST(Components, LookupByTypeAlsoInChildrenAndDerived) {
    Journal j;  // outlives the scene: teardown hooks write to it
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    SceneObject& kid = scene.CreateObject("kid", &root.GetTransform());
    auto& rec = kid.AddComponent<Recorder>(j);
    EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &rec);
    EXPECT_EQ(kid.GetComponent<Component>(), &rec);  // found through its base
    EXPECT_EQ(kid.GetComponentInParent<Recorder>(), &rec);
    kid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &rec);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), &rec);
    EXPECT_EQ(scene.Find("kid"), &kid);
}

TEST(Components, HookOrderOverFrames) {
    Journal j;  // outlives the scene: teardown hooks write to it
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>(j);
    // Created and enabled at once; started before the first update of the next frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o.create:0", "o.enable"}));
    StepFrame(scene);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o.create:0", "o.enable", "o.start", "o.update",
                                                 "o.late"}));
    j.lines.clear();
    StepFrame(scene);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o.update", "o.late"}));
}

TEST(Components, InactiveObjectsWaitForActivationAndDisabledSkipUpdates) {
    Journal j;  // outlives the scene: teardown hooks write to it
    Scene scene;
    SceneObject& parent = scene.CreateObject("p");
    parent.SetActive(false);
    SceneObject& o = scene.CreateObject("o", &parent.GetTransform());
    auto& rec = o.AddComponent<Recorder>(j);
    StepFrame(scene);
    EXPECT_TRUE(j.lines.empty()) << "a component of an inactive object is not created yet";

    parent.SetActive(true);
    EXPECT_TRUE(o.ActiveInHierarchy());
    StepFrame(scene);
    EXPECT_TRUE(j.Has("o.create:0"));
    EXPECT_TRUE(j.Has("o.start"));

    j.lines.clear();
    rec.SetEnabled(false);
    StepFrame(scene);
    EXPECT_EQ(j.lines, std::vector<std::string>{"o.disable"});

    j.lines.clear();
    rec.SetEnabled(true);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"o.enable", "o.disable", "o.enable"}));
}

// The scene walks only the components whose type has the hook and that may be live; whatever
// a hook does to the others, each frame must still run exactly those that are started, active
// and enabled when their turn comes, in creation order.
TEST(Components, EveryFrameHooksFollowCreationOrderWhateverHooksDoToEachOther) {
    struct Meddler : Component {
        std::function<void()> onUpdate, onLate, onFixed;
        void Update() override { if (onUpdate) onUpdate(); }
        void LateUpdate() override { if (onLate) onLate(); }
        void FixedUpdate() override { if (onFixed) onFixed(); }
    };
    // Its Update is Recorder's, reached through a class that does not declare it again.
    struct Inherits : Recorder {
        using Recorder::Recorder;
    };
    Journal j;  // outlives the scene: teardown hooks write to it
    Scene scene;
    auto make = [&](const char* name) -> Recorder& {
        return scene.CreateObject(name).AddComponent<Recorder>(j);
    };
    Recorder& early = make("early");
    Meddler& meddler = scene.CreateObject("meddler").AddComponent<Meddler>();
    make("later");
    Recorder& enabled = make("enabled");
    Recorder& disabled = make("disabled");
    Recorder& destroyed = make("destroyed");
    Recorder& inactive = make("inactive");
    scene.CreateObject("inherits").AddComponent<Inherits>(j);
    StepFrame(scene);

    early.SetEnabled(false);
    enabled.SetEnabled(false);
    inactive.Object().SetActive(false);
    StepFrame(scene);  // out of the frame, and out of the walk
    j.lines.clear();
    Ref<Recorder> destroyedRef(destroyed);
    meddler.onUpdate = [&] {
        early.SetEnabled(true);  // behind the walk already: its next update is next frame's
        enabled.SetEnabled(true);
        inactive.Object().SetActive(true);
        disabled.SetEnabled(false);
        scene.DestroyImmediate(destroyed.Object());
        make("made");  // made during the walk: waits for the next frame
    };
    StepFrame(scene);
    std::vector<std::string> updates;
    for (const std::string& l : j.lines) {
        if (l.ends_with(".update")) updates.push_back(l);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"later.update", "enabled.update",
                                                 "inactive.update", "inherits.update"}));
    EXPECT_FALSE(destroyedRef);

    meddler.onUpdate = nullptr;
    j.lines.clear();
    StepFrame(scene);
    updates.clear();
    for (const std::string& l : j.lines) {
        if (l.ends_with(".update")) updates.push_back(l);
    }
    EXPECT_EQ(updates, (std::vector<std::string>{"early.update", "later.update", "enabled.update",
                                                 "inactive.update", "inherits.update",
                                                 "made.update"}));

    // Fixed steps walk the same way: a component switched on by an earlier one's step runs in
    // that step, one switched off does not.
    struct Stepper : Component {
        std::vector<std::string>* order = nullptr;
        void FixedUpdate() override { order->push_back(Object().Name()); }
    };
    std::vector<std::string> steps;
    Stepper& on = scene.CreateObject("on").AddComponent<Stepper>();
    Stepper& off = scene.CreateObject("off").AddComponent<Stepper>();
    on.order = off.order = &steps;
    StepFrame(scene);  // starts them
    on.SetEnabled(false);
    scene.RunFixedUpdates();  // out of the walk
    EXPECT_EQ(steps, std::vector<std::string>{"off"});
    steps.clear();
    meddler.onFixed = [&] {
        on.SetEnabled(true);
        off.SetEnabled(false);
    };
    scene.RunFixedUpdates();
    EXPECT_EQ(steps, std::vector<std::string>{"on"});
}

TEST(Templates, BuildThenAwakenWithDesignerValuesAtPositionUnderParent) {
    Journal j;  // outlives the scene: teardown hooks write to it
    Scene scene;
    SceneObject& holder = scene.CreateObject("holder");
    holder.GetTransform().SetPosition({100, 0, 0});
    Template<Recorder> tmpl("ball", [&j](SceneObject& o) {
        auto& r = o.AddComponent<Recorder>(j);
        r.value = 42;  // set before OnCreate runs
        SceneObject& kid = o.GetScene().CreateObject("ballkid", &o.GetTransform());
        kid.GetTransform().SetLocalPosition({0, 1, 0});
        kid.AddComponent<Recorder>(j).value = 7;
    });
    Recorder* clone = tmpl.Instantiate({1, 2, 0}, &holder.GetTransform());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Object().GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(clone->Object().GetTransform().Position(), Vec3(1, 2, 0));
    EXPECT_EQ(clone->Object().GetTransform().GetChild(0)->Position(), Vec3(1, 3, 0));
    EXPECT_TRUE(j.Has("ball.create:42"));
    EXPECT_TRUE(j.Has("ballkid.create:7"));

    Template<SceneObject> plain("rail", [](SceneObject&) {});
    SceneObject* rail = plain.Instantiate({0, 3, 0});
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->Name(), "rail");
}

TEST(Destruction, DeferredToFrameEndAndRefsEmptyAfter) {
    Journal j;  // outlives the scene: teardown hooks write to it
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    SceneObject& kid = scene.CreateObject("kid", &o.GetTransform());
    kid.AddComponent<Recorder>(j);
    Ref<SceneObject> ro(o);
    Ref<Recorder> rk(kid.GetComponent<Recorder>());
    StepFrame(scene);

    scene.Destroy(o);
    EXPECT_TRUE(ro) << "still there until the frame ends";
    EXPECT_TRUE(rk);
    scene.Destroy(o);  // twice is harmless
    StepFrame(scene);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rk);
    EXPECT_EQ(j.Count("kid.disable"), 1);
    EXPECT_EQ(j.Count("kid.destroy"), 1);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Destruction, AfterDelayInGameTimeAndImmediate) {
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    Ref<SceneObject> ra(a), rb(b);
    scene.Destroy(a, 0.5f);
    StepFrames(scene, 29);  // 29/60 s < 0.5 s
    EXPECT_TRUE(ra);
    StepFrame(scene);  // 30/60 s = 0.5 s, within tolerance
    EXPECT_FALSE(ra);

    scene.Clock().SetTimeScale(0);
    scene.Destroy(b, 0.1f);
    StepFrames(scene, 20);
    EXPECT_TRUE(rb) << "a delayed destroy waits in game time";
    scene.DestroyImmediate(b);
    EXPECT_FALSE(rb);
}

TEST(Destruction, HookThatDestroysOthersDuringTeardown) {
    // A component whose OnDestroy destroys a sibling object and its own child: nothing is
    // destroyed twice and the queue drains in the same frame.
    struct Chain : Component {
        Ref<SceneObject> victim;
        void OnDestroy() override {
            if (SceneObject* v = victim.Get()) GetScene().Destroy(*v);
            if (Object().GetTransform().ChildCount() > 0)
                GetScene().DestroyImmediate(Object().GetTransform().GetChild(0)->Object());
        }
    };
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    scene.CreateObject("a-kid", &a.GetTransform());
    a.AddComponent<Chain>().victim = Ref<SceneObject>(b);
    Ref<SceneObject> rb(b);
    scene.Destroy(a);
    StepFrame(scene);
    EXPECT_FALSE(rb);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(Destruction, ComponentAloneAndDestroyDuringUpdate) {
    struct SelfDestruct : Component {
        int updates = 0;
        void Update() override {
            ++updates;
            GetScene().Destroy(Object());
            // Creating during Update is fine; the new object starts next frame.
            GetScene().CreateObject("spawned");
        }
    };
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    o.AddComponent<Other>();
    Ref<Other> other(o.GetComponent<Other>());
    scene.Destroy(*o.GetComponent<Other>());
    EXPECT_EQ(o.GetComponent<Other>(), nullptr) << "a component queued for destruction is not found";
    StepFrame(scene);
    EXPECT_FALSE(other);
    EXPECT_TRUE(o.Components().empty());

    SceneObject& s = scene.CreateObject("s");
    auto& sd = s.AddComponent<SelfDestruct>();
    Ref<SelfDestruct> rsd(sd);
    StepFrame(scene);
    EXPECT_FALSE(rsd);
    EXPECT_NE(scene.Find("spawned"), nullptr);
}

TEST(Handles, RefsTestEmptyAndCompareByIdentity) {
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    auto& c = o.AddComponent<Other>();
    Ref<Other> r1(c);
    Ref<Component> r2 = r1;
    EXPECT_TRUE(r1 == r2);
    EXPECT_EQ(r2.Get(), &c);
    scene.DestroyImmediate(o);
    EXPECT_FALSE(r1);
    EXPECT_EQ(r2.Get(), nullptr);
    EXPECT_TRUE(r1 == r2) << "identity survives destruction";
    // A new object never revives an old handle, even if memory is reused.
    SceneObject& n = scene.CreateObject("n");
    auto& c2 = n.AddComponent<Other>();
    EXPECT_FALSE(r1);
    EXPECT_FALSE(Ref<Other>(c2) == r1);
}

TEST(Scene, TeardownRunsDestroyHooksAndFreesHandles) {
    Journal j;
    auto before = HandleTable::LiveCount();
    {
        Scene scene;
        SceneObject& a = scene.CreateObject("a");
        a.AddComponent<Recorder>(j);
        scene.CreateObject("b", &a.GetTransform()).AddComponent<Recorder>(j);
        StepFrame(scene);
    }
    EXPECT_TRUE(j.Has("a.destroy"));
    EXPECT_TRUE(j.Has("b.destroy"));
    EXPECT_EQ(HandleTable::LiveCount(), before);
}

TEST(Scene, UpdateHooksRunAfterUpdatesAndCanBeRemovedWhileRunning) {
    Scene scene;
    std::vector<std::string> order;
    struct U : Component {
        std::vector<std::string>* order;
        void Update() override { order->push_back("update"); }
    };
    scene.CreateObject("o").AddComponent<U>().order = &order;
    int token = 0;
    token = scene.AddUpdateHook([&] {
        order.push_back("hook");
        scene.RemoveUpdateHook(token);
    });
    StepFrames(scene, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "hook", "update", "update"}));
}
