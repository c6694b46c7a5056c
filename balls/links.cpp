/*
 * Gives the link balls their joints, the drawing of those joints and their end. A contact leads to
 * Join, and AddBallJoint draws the new joint once the base handling is done. The chain ball lasts
 * only until an Unjoin leaves its joint table empty, while the distance kinds do not watch theirs.
 * All leave through the shared plain kill with the push on. Without an Effects pool the joints are
 * still handled but not drawn.
 */
#include "balls/links.h"

#include "balls/kind_routines.h"
#include "effects/effects.h"
#include "effects/lightning.h"
#include "engine/physics/contact.h"

namespace Tundrix_Engine {
namespace {

// The distance kinds join from their own side only balls of another tag; with the ball tag on
// both, the join comes from the other ball's contact handling.
void JoinOtherTag(Ball& self, const engine::Contact& col) {
    engine::SceneObject* other = col.gameObject;
    if (!other || other->CompareTag(self.Object().Tag())) return;
    if (Ball* ball = other->GetComponent<Ball>()) self.Join(*ball);
}

void DrawDistanceJoint(Ball& self, Ball& ball) {
    Effects* pool = Effects::i();
    if (!pool) return;
    if (Lightning* bolt = pool->EmitJointLightning()) {
        bolt->Emit(self, ball, 6);
        // Both ends take the neighbour's colour as it is now; nothing here updates the bolt if
        // that ball is repainted later.
        bolt->SetStartColor(ball.RealColor());
        bolt->SetEndColor(ball.RealColor());
    }
}

}  // namespace

// ---------------------------------------------------------------- ChainBall

void ChainBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->SimpleBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void ChainBall::Kill(float delay) {
    StartPlainKill(*this, delay, true);
}

void ChainBall::OnBallCollisionEnter(const engine::Contact& col) {
    if (!col.gameObject) return;
    if (Ball* ball = col.gameObject->GetComponent<Ball>()) Join(*ball);
}

void ChainBall::AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) {
    Ball::AddBallJoint(ball, joint);
    if (Effects* pool = Effects::i()) {
        if (Lightning* segment = pool->EmitChainSegment()) segment->Emit(*this, ball, 6);
    }
}

bool ChainBall::Unjoin(Ball& ball) {
    Ball::Unjoin(ball);
    // The table is read after the base call has handled the joint. With two neighbours, losing the
    // first leaves one entry and the ball stays; losing the second empties the table and starts
    // the kill. Even Kill(0) waits a frame before the removal, so the ball still exists when this
    // returns.
    if (Joints.Empty()) Kill(0);
    return true;
}

// ---------------------------------------------------------------- DistanceBall

void DistanceBall::Init(bool isGunBall, BallStyle ballStyle, Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->SimpleBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void DistanceBall::Kill(float delay) {
    StartPlainKill(*this, delay, true);
}

void DistanceBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    JoinOtherTag(*this, col);
}

void DistanceBall::AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) {
    Ball::AddBallJoint(ball, joint);
    DrawDistanceJoint(*this, ball);
    if (Effects* pool = Effects::i()) {
        // The neighbour both creates this effect and is the ball it is emitted for, whereas the
        // bolt runs from this ball.
        if (Effect* e = ball.InstantiateEffect(pool->DistanceJoinEffect)) e->Emit(&ball);
    }
}

// ---------------------------------------------------------------- FixedDistanceBall

void FixedDistanceBall::Init(bool isGunBall, BallStyle ballStyle,
                             Tundrix_Engine::BallColor color) {
    if (Effects* pool = Effects::i()) DestroyEffectTemplate = pool->SimpleBallEffect;
    Ball::Init(isGunBall, ballStyle, color);
}

void FixedDistanceBall::Kill(float delay) {
    StartPlainKill(*this, delay, true);
}

void FixedDistanceBall::OnBallCollisionEnter(const engine::Contact& col) {
    Ball::OnBallCollisionEnter(col);
    JoinOtherTag(*this, col);
}

void FixedDistanceBall::AddBallJoint(Ball& ball, engine::SpringJoint2D& joint) {
    Ball::AddBallJoint(ball, joint);
    // Only the bolt is drawn; unlike DistanceBall, no join effect appears on the neighbour.
    DrawDistanceJoint(*this, ball);
}

}  // namespace Tundrix_Engine
