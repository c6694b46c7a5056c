// The cost of a bomb chain reaction: frames of game logic and physics on a full Endless field
// sown with coloured bombs, one of which is set off, against the same field (same seed, same
// bombs) left alone; the worst frame of the reaction, and the heap allocations a frame makes
// once the reaction has begun. Drawing is left out: it is measured by render_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>

#include <execinfo.h>

#include "app/identity.h"
#include "bench/headless_game.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "field/balls.h"
#include "scene/game_scene.h"

namespace {

std::atomic<long> allocations{0};

// TUNDRIX_ALLOC_TRACE=1: where the allocations of the reaction's play frames come from. Each
// one's call stack is kept in a fixed table (recording must not allocate) and printed at the
// end as module+offset lines, for addr2line.
constexpr int kTraceDepth = 14;
constexpr int kTraceMax = 20000;
struct Trace {
    int depth = 0;
    void* frames[kTraceDepth];
};
Trace traces[kTraceMax];
std::atomic<int> traceCount{0};
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;

void Record() {
    if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
    const int k = traceCount.fetch_add(1, std::memory_order_relaxed);
    if (k >= kTraceMax) return;
    inTrace = true;
    traces[k].depth = backtrace(traces[k].frames, kTraceDepth);
    inTrace = false;
}

void PrintTraces() {
    const int n = std::min(traceCount.load(), kTraceMax);
    std::fprintf(stderr, "allocation traces: %d\n", n);
    for (int k = 0; k < n; ++k) {
        std::fprintf(stderr, "trace\n");
        backtrace_symbols_fd(traces[k].frames, traces[k].depth, 2);
    }
}

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using Tundrix_Engine::Ball;
using Tundrix_Engine::Balls;
using Tundrix_Engine::BallType;

constexpr int kRows = 14;           // a full Endless field: as many rows as the screen holds
constexpr float kBombShare = 0.35f;  // about one ball in three a coloured bomb: the blasts carry across
constexpr int kFrames = 150;        // two and a half seconds: the whole reaction

struct Game : HeadlessGame {
    Game() : HeadlessGame(5) {
        Balls* balls = Balls::i();
        balls->EndlessModeRows = kRows;
        balls->endlessModeTypes = {BallType::BombColored};
        balls->endlessModeWeights.clear();
        balls->EndlessSpecialChance = balls->EndlessSpecialChanceMax = kBombShare;
        balls->EndlessSpecialChancePerRow = 0;
        engine->RunFrame();
        scene->AfterFirstFrame();
        for (int i = 0; i < 90; ++i) engine->RunFrame();
    }

    // The coloured bomb nearest the middle of the field's loose part.
    Ball* MiddleBomb() const {
        const auto& all = Balls::i()->AllBalls();
        float top = -1e9f, bottom = 1e9f;
        for (const auto& r : all) {
            if (const Ball* b = r.Get()) {
                top = std::max(top, b->Pos().y);
                bottom = std::min(bottom, b->Pos().y);
            }
        }
        const engine::Vec2 middle{0, (top + bottom) * 0.5f};
        Ball* best = nullptr;
        float bestDist = 1e9f;
        for (const auto& r : all) {
            Ball* b = r.Get();
            if (!b || b->BallType() != BallType::BombColored || b->ConnectedWithBase) continue;
            const float d = (b->Pos() - middle).Magnitude();
            if (d < bestDist) {
                bestDist = d;
                best = b;
            }
        }
        return best;
    }
};

int CountBombs() {
    int n = 0;
    for (const auto& r : Balls::i()->AllBalls()) {
        if (const Ball* b = r.Get(); b && b->BallType() == BallType::BombColored) ++n;
    }
    return n;
}

// One iteration is one frame. Arg 1 sets the middle bomb off before the first frame; arg 0
// plays the same field untouched.
void BM_BombChainReaction(benchmark::State& state) {
    Game game;
    const bool react = state.range(0) != 0;
    const std::size_t ballsBefore = Balls::i()->AllBalls().size();
    const int bombsBefore = CountBombs();
    if (react) {
        if (Ball* bomb = game.MiddleBomb()) {
            bomb->Kill(0);
        } else {
            state.SkipWithError("no bomb in the field");
            return;
        }
    }
    double worstMs = 0, totalMs = 0;
    long allocsAfterFirst = 0, framesAfterFirst = 0, worstAllocs = 0;
    // The blast can push a ball that still hangs from the field down to the gun, which ends
    // the game: the frame of that loss (its dialog, an advertisement card painted on first
    // show) is no frame of the reaction, so play and the frames after it are told apart.
    double worstPlayMs = 0;
    long playFrames = 0, playAllocs = 0;
    int frame = 0;
    const bool trace = react && std::getenv("TUNDRIX_ALLOC_TRACE") != nullptr;
    if (trace) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder, which allocates, before anything is counted
    }
    for (auto _ : state) {
        const bool inPlay = Balls::Active;
        tracing = trace && inPlay && frame > 0;
        const long before = allocations.load();
        const auto t0 = std::chrono::steady_clock::now();
        game.engine->RunFrame();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        tracing = false;
        const long made = allocations.load() - before;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
        if (inPlay && Balls::Active) {
            worstPlayMs = std::max(worstPlayMs, ms);
            if (frame > 0) {
                playAllocs += made;
                ++playFrames;
            }
        }
        if (frame > 0) {
            allocsAfterFirst += made;
            ++framesAfterFirst;
            worstAllocs = std::max(worstAllocs, made);
        }
        ++frame;
    }
    if (trace) PrintTraces();
    state.counters["balls before"] = static_cast<double>(ballsBefore);
    state.counters["balls after"] = static_cast<double>(Balls::i()->AllBalls().size());
    state.counters["bombs before"] = bombsBefore;
    state.counters["bombs after"] = CountBombs();
    state.counters["worst frame ms"] = worstMs;
    state.counters["worst play frame ms"] = worstPlayMs;
    state.counters["play frames"] = static_cast<double>(playFrames);
    state.counters["allocs/play frame after first"] =
        playFrames ? static_cast<double>(playAllocs) / static_cast<double>(playFrames) : 0;
    state.counters["mean frame ms"] = totalMs / std::max(1, frame);
    state.counters["allocs/frame after first"] =
        framesAfterFirst ? static_cast<double>(allocsAfterFirst) / static_cast<double>(framesAfterFirst)
                         : 0;
    state.counters["worst allocs in a frame"] = static_cast<double>(worstAllocs);
}
BENCHMARK(BM_BombChainReaction)
    ->ArgName("reaction")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kFrames);

}  // namespace

int main(int argc, char** argv) {
    // The game's name and fonts, as every program of ours sets them before anything logs.
    Tundrix_Engine::SetGameIdentity();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
