/*
 * Pins down the random streams: exact outputs for fixed seeds and states, the ends of the ranges,
 * how evenly draws spread, and saving and restoring. Forced builds states whose first draw is all
 * zeros or all ones, so the range tests can hit both ends directly. The statistical tests use
 * fixed seeds, so their results repeat from run to run. A RandomState is a stream of its own,
 * while Random is one shared stream that its calls move on.
 */
#include "engine/base/random.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

// xoshiro128** outputs rotl(s1 * 5, 7) * 9 first; these second words make it all zeros and
// all ones, so the ends of every mapping can be forced.
constexpr std::uint32_t kWordForZero = 0;
// Modulo 2^32: times 5 gives 0x8F8E38E3, rotated left by 7 gives 0xC71C71C7, times 9 gives
// 0xFFFFFFFF.
constexpr std::uint32_t kWordForAllOnes = 0x831C71C7;

// Only the first draw is forced, since drawing moves the state on; callers build a new state for
// each check. The leading 1 keeps the state from being all zeros, which FromWords refuses, and has
// no effect on that first draw.
RandomState Forced(std::uint32_t secondWord) {
    return RandomState::FromWords({1, secondWord, 0, 0});
}

}  // namespace

TEST(Random, GeneratorMatchesTheReferenceSequence) {
    // Published xoshiro128** outputs for the state {1, 2, 3, 4}: replays and saved levels
    // rely on the same numbers on every platform.
    RandomState r = RandomState::FromWords({1, 2, 3, 4});
    const std::uint32_t expected[] = {11520, 0, 5927040, 70819200, 2031721883, 1637235492};
    for (std::uint32_t e : expected) EXPECT_EQ(r.NextUInt(), e);
}

TEST(Random, SeedingIsPinnedAndRepeatable) {
    // Seed 42 through the seeding step, computed independently of this code.
    RandomState r(42);
    EXPECT_EQ(r.Words(),
              (std::array<std::uint32_t, 4>{803958421u, 3184996902u, 2993090819u, 686809907u}));
    EXPECT_EQ(r.NextUInt(), 1776835114u);
    EXPECT_EQ(r.NextUInt(), 4165204688u);

    // a and b must stay in step through mixed float and int draws, so equal calls must use up
    // equal amounts of the stream.
    RandomState a(7), b(7), c(8);
    for (int i = 0; i < 100; ++i) {
        const float x = a.Range(-5.0f, 5.0f);
        EXPECT_EQ(x, b.Range(-5.0f, 5.0f));
        EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    }
    EXPECT_NE(RandomState(7), c);
}

TEST(Random, FloatMappingsReachBothEndsExactly) {
    RandomState low = Forced(kWordForZero);
    EXPECT_EQ(low.Value(), 0.0f);
    RandomState high = Forced(kWordForAllOnes);
    EXPECT_EQ(high.Value(), 1.0f);

    struct Case {
        float a, b, atZero, atOne;
    };
    const Case cases[] = {
        {-3.5f, 7.25f, -3.5f, 7.25f},
        {-3.3f, 0.9f, -3.3f, 0.9f},  // here a + (b - a) * 1 rounds to 0.89999986, missing b
        {10.0f, 2.0f, 10.0f, 2.0f},  // reversed order
        {4.0f, 4.0f, 4.0f, 4.0f},
    };
    for (const Case& c : cases) {
        RandomState z = Forced(kWordForZero), o = Forced(kWordForAllOnes);
        EXPECT_EQ(z.Range(c.a, c.b), c.atZero) << c.a << ".." << c.b;
        EXPECT_EQ(o.Range(c.a, c.b), c.atOne) << c.a << ".." << c.b;
    }
}

TEST(Random, FloatRangeStaysInsideAndSpreadsEvenly) {
    RandomState r(123);
    const float a = 0.3f, b = 0.9f;
    int buckets[10] = {};
    float lo = 1, hi = 0;
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        const float v = r.Range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LE(v, b);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // When v equals b the index would be 10, so min folds the included upper end into the last
        // bucket.
        ++buckets[std::min(9, static_cast<int>((v - a) / (b - a) * 10.0f))];
    }
    EXPECT_LT(lo - a, 1e-4f);
    EXPECT_LT(b - hi, 1e-4f);
    for (int n : buckets) EXPECT_NEAR(n, kDraws / 10, kDraws / 100);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
    // The largest raw draw maps to b - 1, never to b.
    RandomState o = Forced(kWordForAllOnes);
    EXPECT_EQ(o.Range(0, 10), 9);
    RandomState z = Forced(kWordForZero);
    EXPECT_EQ(z.Range(-4, 3), -4);

    RandomState r(99);
    int counts[7] = {};
    constexpr int kDraws = 70000;
    for (int i = 0; i < kDraws; ++i) {
        const int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        ++counts[v + 3];
    }
    for (int n : counts) EXPECT_NEAR(n, kDraws / 7, kDraws / 70);
}

TEST(Random, IntRangeEdgeCases) {
    RandomState r(5);
    EXPECT_EQ(r.Range(5, 5), 5);
    // An empty or reversed int range gives back its first argument, whereas the float Range
    // accepts reversed ends.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-1, -8), -1);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(r.Range(3, 4), 3);
    // The full int span must not overflow.
    bool sawNegative = false, sawPositive = false;
    for (int i = 0; i < 1000; ++i) {
        // The width, INT_MAX - INT_MIN = 4294967295, does not fit in an int but does fit in 32
        // unsigned bits.
        const int v = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
        sawNegative |= v < 0;
        sawPositive |= v > 0;
    }
    EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(Random, PointsInBallDiscAndOnSphere) {
    RandomState r(2024);
    constexpr int kDraws = 40000;
    int innerBall = 0, innerDisc = 0;
    Vec3 ballSum, shellSum;
    int octants[8] = {};
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(p.SqrMagnitude(), 1.0f);
        ballSum += p;
        // Uniform in volume: the inner half radius holds 1/8 of the points.
        innerBall += p.Magnitude() < 0.5f ? 1 : 0;

        const Vec2 d = r.InsideUnitCircle();
        ASSERT_LE(d.SqrMagnitude(), 1.0f);
        // Uniform in area: the inner half radius holds 1/4.
        innerDisc += d.Magnitude() < 0.5f ? 1 : 0;

        const Vec3 s = r.OnUnitSphere();
        ASSERT_NEAR(s.Magnitude(), 1.0f, 1e-5f);
        shellSum += s;
        // Each positive axis sets one bit: x > 0, y <= 0, z > 0 gives 1 + 4 = 5.
        ++octants[(s.x > 0 ? 1 : 0) + (s.y > 0 ? 2 : 0) + (s.z > 0 ? 4 : 0)];
    }
    EXPECT_NEAR(static_cast<double>(innerBall) / kDraws, 1.0 / 8.0, 0.01);
    EXPECT_NEAR(static_cast<double>(innerDisc) / kDraws, 1.0 / 4.0, 0.01);
    // A mean near the origin shows that no direction is favoured, which the radius checks above
    // cannot reveal.
    EXPECT_LT((ballSum / kDraws).Magnitude(), 0.02f);
    EXPECT_LT((shellSum / kDraws).Magnitude(), 0.03f);
    for (int n : octants) EXPECT_NEAR(n, kDraws / 8, kDraws / 80);
}

TEST(Random, SharedStreamCanBeSavedAndRestored) {
    Random::InitState(77);
    const float first = Random::Value();
    // Saved after the first draw, so restoring replays the five ints and not first.
    const RandomState saved = Random::GetState();
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) drawn.push_back(Random::Range(0, 100));
    Random::SetState(saved);
    for (int v : drawn) EXPECT_EQ(Random::Range(0, 100), v);

    Random::InitState(77);
    EXPECT_EQ(Random::Value(), first);
    // A copied stream runs on its own.
    RandomState fork = Random::GetState();
    const float next = fork.Value();
    EXPECT_EQ(Random::Value(), next);
}

TEST(Random, AllZeroStateIsRefused) {
    LogCapture log;
    // An all-zero state would stay zero for ever, as the generator steps by shifts, rotations and
    // xors alone. The capture has to exist before this call to catch its message.
    RandomState r = RandomState::FromWords({0, 0, 0, 0});
    EXPECT_TRUE(log.Contains("all zeros"));
    EXPECT_EQ(r, RandomState(0));
    // A single zero output is legal, as the second value of the reference sequence shows, so three
    // draws are combined.
    EXPECT_NE(r.NextUInt() | r.NextUInt() | r.NextUInt(), 0u);
}
