// The rules every kind shares, one table per rule over the kinds the game makes: what each kind
// is (colour, holder, joint), what a ball beside it hangs from and whether it must be cleared,
// the kill guard, what freezing does, and what a blast and a crash do. Rows are grouped by family; the plain ball is the yardstick.
#include "tests/balls/kinds_fixture.h"

namespace kinds_test {
namespace {

struct KindFacts {
    BallType type;
    BallColor asked;
    BallColor kept;  // None here and asked None: "some field colour"
    bool colored, electrified, holder;
    float frequency;
    const char* destroyEffect;
    BallType reports = BallType::None;  // the type it says it is, when not its own
};

void PrintTo(const KindFacts& k, std::ostream* os) {
    *os << ToString(k.type);
}

class KindFactsTest : public KindsWorld, public ::testing::WithParamInterface<KindFacts> {};

TEST_P(KindFactsTest, ColourFlagsAndDestroyEffect) {
    const KindFacts& k = GetParam();
    Ball& b = Make({0, 0}, k.asked, k.type);
    EXPECT_EQ(b.BallType(), k.reports == BallType::None ? k.type : k.reports);
    if (k.kept == BallColor::None && k.asked == BallColor::None && k.type == BallType::Brush) {
        EXPECT_NE(b.BallColor(), BallColor::None) << "a paint always has a colour";
    } else {
        EXPECT_EQ(b.BallColor(), k.kept);
    }
    EXPECT_EQ(b.Colored(), k.colored);
    EXPECT_EQ(b.Electrified(), k.electrified);
    EXPECT_EQ(b.IsHolder(), k.holder);
    EXPECT_FLOAT_EQ(b.JointFrequency(), k.frequency);
    EXPECT_EQ(DestroyEffectOf(b), k.destroyEffect);
    EXPECT_GT(b.RealColor().a, 0.0f) << "effects that take the ball's colour must show";
}

INSTANTIATE_TEST_SUITE_P(
    IcePaintBreakers, KindFactsTest,
    ::testing::Values(
        KindFacts{BallType::Freeze, BallColor::Red, BallColor::None, false, false, false, 20,
                  "FreezeBallEffect"},
        KindFacts{BallType::FreezeColored, BallColor::Red, BallColor::Red, true, false, false, 20,
                  "FreezeBallEffect"},
        KindFacts{BallType::Nitrogen, BallColor::Blue, BallColor::None, false, false, false, 20,
                  "NigtogenBallEffect"},
        KindFacts{BallType::FixedFreeze, BallColor::Green, BallColor::None, false, true, true, 20,
                  "FreezeBallEffect"},
        KindFacts{BallType::Frozen, BallColor::Red, BallColor::Red, false, false, false, 20,
                  "FrozenBallEffect"},
        KindFacts{BallType::Brush, BallColor::Yellow, BallColor::Yellow, false, false, false, 20,
                  "BrushBallEffect"},
        KindFacts{BallType::Brush, BallColor::None, BallColor::None, false, false, false, 20,
                  "BrushBallEffect"},
        KindFacts{BallType::BrushColored, BallColor::Aqua, BallColor::Aqua, true, false, false, 20,
                  "BrushBallEffect"},
        KindFacts{BallType::Chameleon, BallColor::Red, BallColor::Red, true, false, false, 20,
                  "SimpleBallEffect"},
        KindFacts{BallType::Hammer, BallColor::Red, BallColor::None, false, false, false, 20,
                  "HammerBallEffect"},
        KindFacts{BallType::Crashed, BallColor::Blue, BallColor::Blue, false, false, false, 20,
                  "CrashedBallEffect"},
        KindFacts{BallType::Rust, BallColor::Red, BallColor::None, true, false, false, 20,
                  "RustBallEffect"},
        KindFacts{BallType::Bubble, BallColor::Red, BallColor::None, true, false, false, 10,
                  "BubbleBallEffect"}));

// The colourless holders and links store a colour asked of them (the field's recolouring may
// ask) without counting as coloured; only the anchored ball is a coloured holder.
INSTANTIATE_TEST_SUITE_P(
    PlainHoldersLinksMagnets, KindFactsTest,
    ::testing::Values(
        KindFacts{BallType::Simple, BallColor::Red, BallColor::Red, true, false, false, 20,
                  "SimpleBallEffect"},
        KindFacts{BallType::Anchor, BallColor::Red, BallColor::Red, false, true, true, 20,
                  "AnchorBallEffect"},
        KindFacts{BallType::Anchored, BallColor::Green, BallColor::Green, true, true, true, 20,
                  "AnchoredBallEffect"},
        KindFacts{BallType::Slider, BallColor::Blue, BallColor::Blue, false, true, true, 20,
                  "AnchoredBallEffect"},
        KindFacts{BallType::Upper, BallColor::Red, BallColor::Red, false, false, false, 20,
                  "SimpleBallEffect"},
        KindFacts{BallType::Chain, BallColor::None, BallColor::None, false, false, false, 10,
                  "SimpleBallEffect"},
        KindFacts{BallType::Distance, BallColor::None, BallColor::None, false, false, false, 3,
                  "SimpleBallEffect"},
        KindFacts{BallType::FixedDistance, BallColor::None, BallColor::None, false, true, true,
                  3, "SimpleBallEffect"},
        KindFacts{BallType::SliderDistance, BallColor::None, BallColor::None, false, true, true,
                  3, "SimpleBallEffect"},
        // A magnet holds, yet is not electrified: the base search takes it as a holder.
        KindFacts{BallType::Magnet, BallColor::None, BallColor::None, false, false, true, 20,
                  "AnchorBallEffect"},
        KindFacts{BallType::MagnetFlat, BallColor::None, BallColor::None, false, false, true, 20,
                  "AnchorBallEffect"},
        KindFacts{BallType::Antimagnet, BallColor::None, BallColor::None, false, false, false,
                  20, "AnchorBallEffect"},
        KindFacts{BallType::AntimagnetFlat, BallColor::None, BallColor::None, false, false,
                  false, 20, "AnchorBallEffect"}));

// A plain bomb is colourless whatever it is asked; the detonator is a plain bomb and says so;
// a lightning ball is coloured even made without a colour (covered in its own tests).
INSTANTIATE_TEST_SUITE_P(
    BombsLightning, KindFactsTest,
    ::testing::Values(
        KindFacts{BallType::Bomb, BallColor::Red, BallColor::None, false, false, false, 20,
                  "BombBallEffect"},
        KindFacts{BallType::Detonator, BallColor::Red, BallColor::None, false, false, false, 20,
                  "BombBallEffect", BallType::Bomb},
        KindFacts{BallType::BombColored, BallColor::Red, BallColor::Red, true, false, false, 20,
                  "BombBallEffect"},
        KindFacts{BallType::Lightning, BallColor::Blue, BallColor::Blue, true, false, false, 20,
                  "LigthningBallEffect"},
        KindFacts{BallType::LightningColored, BallColor::Red, BallColor::Red, true, false, false,
                  20, "LigthningBallEffect"}));

// ---------------------------------------------------------------- bases and what must be cleared

struct BaseCase {
    BallType type;
    bool base;       // a plain ball joined to it hangs from it
    bool toClear;    // the field lists it among the balls a level must clear
};

void PrintTo(const BaseCase& k, std::ostream* os) {
    *os << ToString(k.type);
}

class BaseRuleTest : public KindsWorld, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(BaseRuleTest, WhatAPlainBallBesideItHangsFromAndWhetherItMustBeCleared) {
    const BaseCase& k = GetParam();
    Ball& kind = Make({0, 0}, BallColor::Red, k.type);
    Ball& plain = Make({1, 0}, BallColor::Blue);
    EXPECT_EQ(plain.GetBaseBall(), k.base ? &kind : nullptr);
    const auto& listed = field->ColoredBalls();
    EXPECT_EQ(std::find(listed.begin(), listed.end(), engine::Ref<Ball>(kind)) != listed.end(),
              k.toClear);
}

INSTANTIATE_TEST_SUITE_P(
    IcePaintBreakers, BaseRuleTest,
    ::testing::Values(BaseCase{BallType::Freeze, false, false},
                      BaseCase{BallType::FreezeColored, false, true},
                      BaseCase{BallType::Nitrogen, false, false},
                      BaseCase{BallType::FixedFreeze, true, false},
                      BaseCase{BallType::Frozen, false, false},
                      BaseCase{BallType::Brush, false, false},
                      BaseCase{BallType::BrushColored, false, true},
                      BaseCase{BallType::Chameleon, false, true},
                      BaseCase{BallType::Hammer, false, false},
                      BaseCase{BallType::Crashed, false, false},
                      // Rust and bubbles are coloured with no colour: cleared, never chained.
                      BaseCase{BallType::Rust, false, true},
                      BaseCase{BallType::Bubble, false, true}));

INSTANTIATE_TEST_SUITE_P(
    PlainHoldersLinksMagnets, BaseRuleTest,
    ::testing::Values(BaseCase{BallType::Simple, false, true},
                      BaseCase{BallType::Anchor, true, false},
                      BaseCase{BallType::Anchored, true, true},
                      BaseCase{BallType::Slider, true, false},
                      BaseCase{BallType::Upper, false, false},
                      BaseCase{BallType::Chain, false, false},
                      BaseCase{BallType::Distance, false, false},
                      BaseCase{BallType::FixedDistance, true, false},
                      BaseCase{BallType::SliderDistance, true, false},
                      BaseCase{BallType::Magnet, true, false},
                      // A holder that takes no joint holds nothing up.
                      BaseCase{BallType::MagnetFlat, false, false},
                      BaseCase{BallType::Antimagnet, false, false},
                      BaseCase{BallType::AntimagnetFlat, false, false}));

INSTANTIATE_TEST_SUITE_P(
    BombsLightning, BaseRuleTest,
    ::testing::Values(BaseCase{BallType::Bomb, false, false},
                      BaseCase{BallType::Detonator, false, false},
                      BaseCase{BallType::BombColored, false, true},
                      BaseCase{BallType::Lightning, false, true},
                      BaseCase{BallType::LightningColored, false, true}));

// ---------------------------------------------------------------- the kill guard

class KillGuardTest : public KindsWorld, public ::testing::WithParamInterface<BallType> {};

// How long a kill takes to end the ball: a plain bomb's kill lights its fuse (about a second).
double KillTime(BallType type) {
    return type == BallType::Bomb || type == BallType::Detonator ? 1.3 : 0.3;
}

TEST_P(KillGuardTest, OneKillOneDestroyEffectAndAKillUnderWayIgnoresTheNext) {
    Ball& b = Make({0, 0}, BallColor::Red, GetParam());
    const std::string effect = DestroyEffectOf(b);
    engine::Ref<Ball> ref(b);
    b.Kill(0);
    EXPECT_TRUE(b.Destroying());
    b.Kill(0);
    b.Kill(0.5f);
    Seconds(KillTime(GetParam()));
    EXPECT_TRUE(Gone(ref));
    EXPECT_EQ(Count(effect), 1) << effect;

    Ball& held = Make({5, 0}, BallColor::Red, GetParam());
    engine::Ref<Ball> heldRef(held);
    held.SetDestroying(true);  // someone else's kill is under way
    held.Kill(0);
    Seconds(KillTime(GetParam()));
    EXPECT_FALSE(Gone(heldRef)) << "a second kill must not start its own routine";
}

INSTANTIATE_TEST_SUITE_P(IcePaintBreakers, KillGuardTest,
                         ::testing::Values(BallType::Freeze, BallType::FreezeColored,
                                           BallType::Nitrogen, BallType::FixedFreeze,
                                           BallType::Frozen, BallType::Brush,
                                           BallType::BrushColored, BallType::Chameleon,
                                           BallType::Hammer, BallType::Crashed, BallType::Rust,
                                           BallType::Bubble),
                         [](const auto& param) { return std::string(ToString(param.param)); });

INSTANTIATE_TEST_SUITE_P(PlainHoldersLinksMagnets, KillGuardTest,
                         ::testing::Values(BallType::Simple, BallType::Anchor, BallType::Anchored,
                                           BallType::Slider, BallType::Upper, BallType::Chain,
                                           BallType::Distance, BallType::FixedDistance,
                                           BallType::SliderDistance, BallType::Magnet,
                                           BallType::MagnetFlat, BallType::Antimagnet,
                                           BallType::AntimagnetFlat),
                         [](const auto& param) { return std::string(ToString(param.param)); });

INSTANTIATE_TEST_SUITE_P(BombsLightning, KillGuardTest,
                         ::testing::Values(BallType::Bomb, BallType::Detonator,
                                           BallType::BombColored, BallType::Lightning,
                                           BallType::LightningColored),
                         [](const auto& param) { return std::string(ToString(param.param)); });

// ---------------------------------------------------------------- freezing

struct FreezeCase {
    BallType type;
    bool killed;               // Freeze() sets it going
    bool frozen;               // Freeze() makes it Frozen after 0.5 s
    const char* destroyEffect;  // its destroy effect afterwards
    bool breaksOnContact = true;  // frozen, it shatters at its next contact
};

void PrintTo(const FreezeCase& k, std::ostream* os) {
    *os << ToString(k.type);
}

class FreezeRuleTest : public KindsWorld, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeRuleTest, WhatFreezingDoesToTheKind) {
    const FreezeCase& k = GetParam();
    Ball& b = Make({0, 0}, BallColor::Red, k.type);
    engine::Ref<Ball> ref(b);
    b.Freeze();
    Seconds(0.6);
    EXPECT_EQ(Gone(ref) || (ref && ref->Destroying()), k.killed);
    if (k.killed) return;
    EXPECT_EQ(b.Frozen(), k.frozen);
    EXPECT_EQ(DestroyEffectOf(b), k.destroyEffect);
    if (!k.frozen) return;
    // Frozen, it shatters on its next contact, whatever it touches (the antimagnet heeds no
    // contact at all).
    Touch(b, *wall);
    Seconds(0.2);
    EXPECT_EQ(Gone(ref), k.breaksOnContact);
}

INSTANTIATE_TEST_SUITE_P(
    IcePaintBreakers, FreezeRuleTest,
    ::testing::Values(
        FreezeCase{BallType::Freeze, false, false, "FreezeBallEffect"},
        FreezeCase{BallType::Nitrogen, false, false, "NigtogenBallEffect"},
        FreezeCase{BallType::FreezeColored, true, false, ""},
        FreezeCase{BallType::FixedFreeze, false, false, "FreezeBallEffect"},
        FreezeCase{BallType::Frozen, true, false, ""},
        FreezeCase{BallType::Brush, false, false, "BrushBallEffect"},
        FreezeCase{BallType::BrushColored, false, true, "BrushBallEffect"},
        FreezeCase{BallType::Chameleon, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Hammer, false, false, "HammerBallEffect"},
        FreezeCase{BallType::Crashed, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Rust, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Bubble, true, false, ""}));

INSTANTIATE_TEST_SUITE_P(
    PlainHoldersLinksMagnets, FreezeRuleTest,
    ::testing::Values(
        FreezeCase{BallType::Simple, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Anchor, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Anchored, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Slider, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Upper, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::Chain, false, false, "SimpleBallEffect"},
        FreezeCase{BallType::Distance, false, false, "SimpleBallEffect"},
        FreezeCase{BallType::FixedDistance, false, false, "SimpleBallEffect"},
        FreezeCase{BallType::SliderDistance, false, false, "SimpleBallEffect"},
        FreezeCase{BallType::Magnet, false, true, "FrozenBallEffect"},
        FreezeCase{BallType::MagnetFlat, false, false, "AnchorBallEffect"},
        FreezeCase{BallType::Antimagnet, false, true, "FrozenBallEffect", false},
        FreezeCase{BallType::AntimagnetFlat, false, false, "AnchorBallEffect"}));

// A plain bomb ignores the cold, a plain lightning ball only shows it; their coloured kinds
// freeze, the bomb keeping its own burst, and go at their next contact (the bomb with its
// blast, the lightning ball without a strike).
INSTANTIATE_TEST_SUITE_P(
    BombsLightning, FreezeRuleTest,
    ::testing::Values(
        FreezeCase{BallType::Bomb, false, false, "BombBallEffect"},
        FreezeCase{BallType::Detonator, false, false, "BombBallEffect"},
        FreezeCase{BallType::BombColored, false, true, "BombBallEffect"},
        FreezeCase{BallType::Lightning, false, false, "LigthningBallEffect"},
        FreezeCase{BallType::LightningColored, false, true, "FrozenBallEffect"}));

TEST_F(KindsWorld, FrozenRustShowsItsOwnFrozenSprite) {
    Ball& rust = Make({0, 0}, BallColor::None, BallType::Rust);
    rust.Freeze();
    Seconds(0.6);
    ASSERT_TRUE(rust.Frozen());
    EXPECT_EQ(rust.Renderer()->GetSprite(), sprites->RustFrozen);
}

// ---------------------------------------------------------------- blasts and crashes

struct BlastCase {
    BallType type;
    bool explodeKills;  // Explode(0) takes it
    bool crashKills;    // Crash() takes it
    const char* crashEffect;  // the effect it goes with after a crash ("" = its own)
    double settle = 0.5;      // seconds by which a kill has ended it
};

void PrintTo(const BlastCase& k, std::ostream* os) {
    *os << ToString(k.type);
}

class BlastRuleTest : public KindsWorld, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(BlastRuleTest, WhatABlastAndACrashDoToTheKind) {
    const BlastCase& k = GetParam();
    Ball& blasted = Make({0, 0}, BallColor::Red, k.type);
    Ball& crashed = Make({10, 0}, BallColor::Red, k.type);
    engine::Ref<Ball> blastedRef(blasted), crashedRef(crashed);
    const std::string own = DestroyEffectOf(crashed);
    blasted.Explode(0);
    crashed.Crash();
    Frames(2);
    if (crashedRef) {
        EXPECT_EQ(DestroyEffectOf(*crashedRef), *k.crashEffect ? k.crashEffect : own.c_str());
    }
    Seconds(k.settle);
    EXPECT_EQ(Gone(blastedRef), k.explodeKills);
    EXPECT_EQ(Gone(crashedRef), k.crashKills);
}

INSTANTIATE_TEST_SUITE_P(
    IcePaintBreakers, BlastRuleTest,
    ::testing::Values(BlastCase{BallType::Freeze, true, true, ""},
                      BlastCase{BallType::FreezeColored, true, true, ""},
                      BlastCase{BallType::Nitrogen, true, true, ""},
                      BlastCase{BallType::FixedFreeze, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Frozen, true, true, ""},
                      BlastCase{BallType::Brush, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::BrushColored, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Chameleon, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Hammer, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Crashed, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Rust, true, true, ""},
                      BlastCase{BallType::Bubble, true, true, ""}));

// Links are beyond blasts and crashes but for the distance kinds' blast; a flat antimagnet is a
// trigger, which a blast does not see, yet it can be crashed.
INSTANTIATE_TEST_SUITE_P(
    PlainHoldersLinksMagnets, BlastRuleTest,
    ::testing::Values(BlastCase{BallType::Simple, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Anchor, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Anchored, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Slider, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Upper, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Chain, false, false, ""},
                      BlastCase{BallType::Distance, true, false, ""},
                      BlastCase{BallType::FixedDistance, true, false, ""},
                      BlastCase{BallType::SliderDistance, true, false, ""},
                      BlastCase{BallType::Magnet, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::MagnetFlat, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::Antimagnet, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::AntimagnetFlat, false, true, "CrashedBallEffect"}));

// A plain bomb that is blasted or crashed lights its whole fuse; a crashed lightning ball still
// strikes, in the cracked ball's burst.
INSTANTIATE_TEST_SUITE_P(
    BombsLightning, BlastRuleTest,
    ::testing::Values(BlastCase{BallType::Bomb, true, true, "", 1.6},
                      BlastCase{BallType::Detonator, true, true, "", 1.6},
                      BlastCase{BallType::BombColored, true, true, ""},
                      BlastCase{BallType::Lightning, true, true, "CrashedBallEffect"},
                      BlastCase{BallType::LightningColored, true, true, "CrashedBallEffect"}));

TEST_F(KindsWorld, ABaseBubbleIgnoresCrashesAndContacts) {
    Ball& bubble = Make({0, 0}, BallColor::None, BallType::Bubble);
    bubble.ConnectedWithBase = true;
    engine::Ref<Ball> ref(bubble);
    bubble.Crash();
    Touch(bubble, *wall);
    Seconds(0.3);
    EXPECT_FALSE(Gone(ref));
    bubble.ConnectedWithBase = false;
    Touch(bubble, *wall);
    Seconds(0.1);
    EXPECT_TRUE(Gone(ref)) << "loose, it pops at its first touch";
}

}  // namespace
}  // namespace kinds_test
