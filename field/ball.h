// Ball: the component every ball carries — in the field, waiting in the gun, or in flight. It
// owns the ball's body, colour and joint table, and the graph searches over the joints: the
// same-colour chain that bursts and the search for a base that keeps a cluster hanging. Every
// special kind derives from Ball and overrides the virtual members below (their order is the
// interface's slot order); the plain coloured ball is SimpleBall.
#pragma once

#include "core/enums.h"
#include "engine/base/handle.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "engine/base/scene.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace engine {
class Rigidbody2D;
class CircleCollider2D;
class Collider;
class SpringJoint2D;
class SpriteRenderer;
class ParticleSystem;
class Sprite;
struct Contact;
}  // namespace engine

namespace Tundrix_Engine {

class Effect;
class Ball;
class Sprites;

// How a kind shows that it has frozen: what the freeze routine, the one every kind that freezes
// runs, does once the ice has set.
struct FrozenLook {
    // The state sprite of Sprites the ball then shows; none keeps its look.
    std::shared_ptr<const engine::Sprite> Sprites::*sprite = nullptr;
    // The frozen shatter becomes its burst (a frozen coloured brush keeps its splash).
    bool frozenBurst = true;
    // What the kind does to itself beyond that (a slider locks its body...).
    void (*hook)(Ball&) = nullptr;
};

// The joints of one ball, keyed by neighbour, in the order they were made. The same joint is
// listed in both balls' tables. Small (a ball touches at most about six others), so a vector.
class BallJoints {
  public:
    using Entry = std::pair<engine::Ref<Ball>, engine::Ref<engine::SpringJoint2D>>;

    bool ContainsKey(const Ball* ball) const { return Find(ball) != nullptr; }
    engine::SpringJoint2D* Get(const Ball* ball) const;
    void Add(Ball& ball, engine::SpringJoint2D& joint);
    bool Remove(const Ball* ball);
    // Drops the oldest entry (one whose neighbour is gone cannot be found by Remove).
    void RemoveFront() {
        if (!entries_.empty()) entries_.erase(entries_.begin());
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // A copy of the neighbours, for loops that unjoin as they go.
    std::vector<engine::Ref<Ball>> Keys() const;
    const std::vector<Entry>& Entries() const { return entries_; }

  private:
    const Entry* Find(const Ball* ball) const;
    std::vector<Entry> entries_;
};

// A stack of balls (the search buffers); the top is the back.
using BallStack = std::vector<engine::Ref<Ball>>;

class Ball : public engine::Component {
  public:
    Ball();
    ~Ball() override;

    // ---- fields, in declared order
    // Reusable result buffer of OverlapCircle.
    std::array<engine::Collider*, 32> overlapCircleColliders{};
    // The effect emitted when the ball is destroyed; each kind sets it in Init; crash,
    // explosion and freezing replace it.
    engine::Template<Effect> DestroyEffectTemplate;

  protected:
    bool isKinematic = false;
    engine::Color realColor;
    bool destroying = false;
    engine::Ref<engine::Rigidbody2D> ballBody;

  public:
    // Set on the template, not looked up.
    engine::Ref<engine::CircleCollider2D> BallCollider;
    BallJoints Joints;

  protected:
    BallStyle style = BallStyle::Simple;
    bool frozen = false;
    bool crashed = false;
    engine::Ref<engine::SpriteRenderer> ballRenderer;
    Tundrix_Engine::BallColor ballColor = Tundrix_Engine::BallColor::None;
    bool coinEmited = false;
    bool moving = false;

  public:
    // A base: a fixed ball of the top line, or a ball held by a platform ball.
    bool ConnectedWithBase = false;
    // Set by the field manager when the ball is removed.
    bool Destroyed = false;
    // The ball's score has been counted (by a chain or by its own removal).
    bool ScoreAdded = false;

  protected:
    bool gunBall = false;
    int waveNum = 0;
    // The graph searches' "already on the stack" mark. A field of a hundred balls asked for
    // each ball's base (a save after every shot) would otherwise scan the stack for every
    // neighbour of every ball.
    bool searchMark = false;
    friend struct BallGraphSearch;
    BallStack path;
    BallStack wavedBalls;
    BallStack ballsInChain;
    engine::Ref<Ball> baseBall;

  public:
    // ---- plain properties
    engine::Vec2 Pos() const;
    engine::Vec2 Vel() const;
    void SetVel(engine::Vec2 v);
    bool IsKinematic() const;
    void SetIsKinematic(bool kinematic);
    Tundrix_Engine::BallColor BallColor() const { return ballColor; }
    engine::Color RealColor() const { return realColor; }
    bool Destroying() const { return destroying; }
    void SetDestroying(bool v) { destroying = v; }
    engine::Rigidbody2D* BallBody() const { return ballBody.Get(); }
    bool Frozen() const { return frozen; }
    void SetFrozen(bool v) { frozen = v; }
    bool Crashed() const { return crashed; }
    void SetCrashed(bool v) { crashed = v; }
    bool Moving() const { return moving; }
    void SetMoving(bool v) {
        if (v) {
            BeginFlight();
        } else {
            EndFlight();
        }
    }
    bool GunBall() const { return gunBall; }
    BallStyle Style() const { return style; }
    engine::SpriteRenderer* Renderer() const { return ballRenderer.Get(); }

    // ---- overridable members, in slot order
    virtual Tundrix_Engine::BallType BallType() const { return Tundrix_Engine::BallType::None; }
    virtual float JointLength() const { return 1.0f; }
    virtual float JointFrequency() const { return 20.0f; }
    virtual bool Colored() const { return false; }
    virtual bool Electrified() const { return false; }
    virtual bool CanJoin() const { return true; }
    virtual bool IsHolder() const { return false; }
    virtual bool CanDestroy() const { return true; }
    virtual void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor);
    virtual void Electricity();
    virtual void Freeze();
    virtual void Crash();
    virtual void Explode(float delay);
    virtual void Brush(Ball& ball);
    // Every kind supplies its own; the base does nothing.
    virtual void Kill(float delay);
    virtual void JoinNearBalls(float radius, bool correctColor);
    // Stores the colour and its palette RGBA; drawing is the kinds' business.
    virtual void SetBallColor(Tundrix_Engine::BallColor ballColor);
    virtual void EmitDestroyEffect();
    virtual void OnBallCollisionEnter(const engine::Contact& col);
    // The coloured join of the plain kinds: a ball of the same tag is joined; one of the same
    // colour bursts the chain after a beat (a join effect), another colour gives a knock.
    void JoinOnContact(const engine::Contact& col);
    virtual void OnBallTriggerEnter(engine::Collider& col);
    virtual void AddBallJoint(Ball& ball, engine::SpringJoint2D& joint);
    virtual void ChangeColor(Tundrix_Engine::BallColor destColor);
    virtual bool Unjoin(Ball& ball);

    // ---- other operations
    // Fire as a free ball with velocity `force`.
    void Shot(engine::Vec2 force);
    // Fire along a path of points (the aim laser's), steering toward each in turn.
    void Shot(const std::vector<engine::Vec3>& points, float shotStretch);
    // Asks the field manager to remove the ball.
    void Destroy();
    void AddForceAtPosition(engine::Vec2 force, engine::Vec2 pos);
    Effect* InstantiateEffect(const engine::Template<Effect>& effectTemplate, engine::Vec3 pos);
    Effect* InstantiateEffect(const engine::Template<Effect>& effectTemplate);
    Effect* InstantiateEffect(const engine::Template<Effect>& effectTemplate,
                              engine::Transform& parent);
    // Sets `ps`'s start colour to RealColor (the argument is not consulted).
    void SetParticlesStartColor(engine::ParticleSystem* ps, engine::Color startColor);
    void EmitCoin();
    bool Join(Ball& ball);
    engine::SpringJoint2D* CreateJointWithBall(Ball& ball, float distance, float frequency);
    void ClearJoints();
    std::vector<Ball*> OverlapCircle(float radius);
    // The same into `out` (cleared first), for blasts that must not reach for the heap.
    void OverlapCircle(float radius, BallStack& out);
    void ForceBodies(float radius, float stretch);
    Ball* ConvertTo(Tundrix_Engine::BallType ballType);
    BallStack& GetBallsChain();
    void CheckChain(float delay);
    Ball* GetBaseBall();
    BallStack& GetLinkedBalls();
    BallStack& GetPathTo(Ball& ball);
    // Freezing, once the freezing effect is under way: half a second later, unless the ball
    // has gone meanwhile, it takes `look` and is Frozen. The kind's Freeze decides whether it
    // may freeze at all.
    void StartFreezeRoutine(FrozenLook look);

  protected:
    void OnContactBegin(const engine::Contact& contact) override { OnBallCollisionEnter(contact); }
    void OnTriggerBegin(engine::Collider& other) override { OnBallTriggerEnter(other); }

    // The timed routines behind the effect sequences; kinds reuse them.
    engine::Routine ElectricityRoutine();
    engine::Routine CrashRoutine();
    engine::Routine ExplodeRoutine(float delay);
    engine::Routine ColorFadeRoutine(Tundrix_Engine::BallColor destColor, bool checkChain);
    engine::Routine CheckChainRoutine(float delay);
    engine::Routine MoveRoutine(std::vector<engine::Vec3> points, float shotStretch);
    engine::Routine FreezeRoutine(FrozenLook look);
    // Brush without the checks (the fade with no chain check).
    void BrushColorFade(Tundrix_Engine::BallColor destColor);
    // A shot in flight ignores gravity until it meets a ball.
    void BeginFlight();
    void EndFlight();
    float flightGravityScale = -1;  // the body's own scale while it is held at 0
};

// The plain coloured ball.
class SimpleBall : public Ball {
  public:
    Tundrix_Engine::BallType BallType() const override { return Tundrix_Engine::BallType::Simple; }
    bool Colored() const override { return true; }
    void Init(bool gunBall, BallStyle style, Tundrix_Engine::BallColor ballColor) override;
    void SetBallColor(Tundrix_Engine::BallColor ballColor) override;
    void OnBallCollisionEnter(const engine::Contact& col) override;
    void Kill(float delay) override;
    void Freeze() override;

  protected:
    engine::Routine KillRoutine(float delay);
};

}  // namespace Tundrix_Engine
