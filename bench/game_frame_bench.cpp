// The cost of one frame of game logic and physics with a full Endless field while balls fly
// and chains burst, and the heap allocations a frame makes in steady play. Drawing is left
// out: it is measured by render_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "app/identity.h"
#include "bench/headless_game.h"
#include "balls/freeze.h"
#include "core/journal.h"
#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "field/balls.h"
#include "scene/game_scene.h"
#include "tools/autoplay/player.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

struct Game : HeadlessGame {
    int frame = 0;

    explicit Game(int rows) : HeadlessGame(3) {
        // A full field: as many rows as the screen holds above the gun's reach.
        Tundrix_Engine::Balls::i()->EndlessModeRows = rows;
        Step();
        scene->AfterFirstFrame();
        for (int i = 0; i < 90; ++i) Step();
    }
    void Step() {
        engine->RunFrame();
        ++frame;
    }
};

// Frames of play: a shot about every second, chains bursting, the field settling.
void BM_EndlessFrame(benchmark::State& state) {
    Game game(static_cast<int>(state.range(0)));
    tundrix_autoplay::Player player(tundrix_autoplay::Strength::Careful, 1, 1 << 30, game.frame);
    double physics = 0;
    for (auto _ : state) {
        player.BeforeFrame(*game.engine, game.frame);
        game.Step();
        physics += game.engine->LastFrame().physicsSteps;
    }
    state.counters["balls"] = static_cast<double>(Tundrix_Engine::Balls::i()->AllBalls().size());
    state.counters["steps/frame"] = physics / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EndlessFrame)->Arg(14)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// Allocations per frame: frames in which nothing was made or destroyed and no input arrived
// (the field hangs, a ball flies, particles play) against frames of a shot, a burst or an
// effect.
void BM_AllocationsPerFrame(benchmark::State& state) {
    Game game(14);
    tundrix_autoplay::Player player(tundrix_autoplay::Strength::Careful, 1, 1 << 30, game.frame);
    long quietFrames = 0, quietAllocs = 0, busyFrames = 0, busyAllocs = 0;
    for (auto _ : state) {
        engine::Scene& scene = game.engine->GetScene();
        const std::size_t objectsBefore = scene.ObjectCount();
        const std::uint64_t createdBefore = scene.ObjectsCreated();
        const std::size_t events = Tundrix_Engine::Journal::Entries().size();
        const int shotsBefore = player.ShotsLeft();
        const bool pressing = player.Pressing();
        player.BeforeFrame(*game.engine, game.frame);
        const long before = allocations.load();
        game.Step();
        const long made = allocations.load() - before;
        const bool busy = scene.ObjectCount() != objectsBefore ||
                          scene.ObjectsCreated() != createdBefore ||
                          Tundrix_Engine::Journal::Entries().size() != events ||
                          player.ShotsLeft() != shotsBefore || pressing || player.Pressing();
        (busy ? busyFrames : quietFrames) += 1;
        (busy ? busyAllocs : quietAllocs) += made;
    }
    state.counters["quiet frames"] = static_cast<double>(quietFrames);
    state.counters["allocs/quiet frame"] =
        quietFrames ? static_cast<double>(quietAllocs) / static_cast<double>(quietFrames) : 0;
    state.counters["busy frames"] = static_cast<double>(busyFrames);
    state.counters["allocs/busy frame"] =
        busyFrames ? static_cast<double>(busyAllocs) / static_cast<double>(busyFrames) : 0;
}
BENCHMARK(BM_AllocationsPerFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A freeze chain reaction across a full Endless field: the rows round the middle become coloured
// freeze balls, one is set off, and each blast freezes its neighbours, which sets off the next freeze
// ball and leaves frozen balls that shatter as the pushes knock them together. Reported: the
// worst frame of the reaction, and the heap allocations of its frames after the first (the
// effects come from the pool made before play).
void BM_FreezeReaction(benchmark::State& state) {
    using namespace Tundrix_Engine;
    double worstMs = 0, frames = 0, allocsAfterFirst = 0, firstAllocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Game game(14);
        Balls* balls = Balls::i();
        // The rows of balls round the middle of the field.
        float midY = 0;
        for (const auto& b : balls->AllBalls()) midY += b ? b->Pos().y : 0;
        midY /= static_cast<float>(std::max<std::size_t>(1, balls->AllBalls().size()));
        float rowY = 1e9f;
        for (const auto& b : balls->AllBalls()) {
            if (b && std::abs(b->Pos().y - midY) < std::abs(rowY - midY)) rowY = b->Pos().y;
        }
        std::vector<std::pair<engine::Vec2, BallColor>> row;
        for (const auto& b : balls->AllBalls()) {
            if (!b || std::abs(b->Pos().y - rowY) > 1.2f || b->ConnectedWithBase) continue;
            row.emplace_back(b->Pos() - balls->GetTransform().Position().XY(), b->BallColor());
            b->ClearJoints();
            b->Destroy();
        }
        game.Step();
        std::vector<engine::Ref<Ball>> freezers;
        for (const auto& [pos, color] : row) {
            auto* f = static_cast<FreezeColored*>(
                balls->CreateBall(pos, BallType::FreezeColored, color));
            if (!f) continue;
            // Reach the next freeze ball across the gaps of the field, so the whole band goes.
            f->Radius = 1.6f;
            freezers.emplace_back(f);
        }
        for (int i = 0; i < 30; ++i) game.Step();
        state.ResumeTiming();
        const std::uint64_t builtBefore = game.engine->GetScene().ObjectsCreated();
        if (!freezers.empty() && freezers.front()) freezers.front()->Kill(0);
        for (int f = 0; f < 240; ++f) {
            const long before = allocations.load();
            // Thread CPU time: the machine's other work does not count against the frame.
            const double t0 = ThreadMs();
            game.Step();
            const double ms = ThreadMs() - t0;
            const long made = allocations.load() - before;
            worstMs = std::max(worstMs, ms);
            if (f == 0) {
                firstAllocs += static_cast<double>(made);
            } else {
                allocsAfterFirst += static_cast<double>(made);
            }
            frames += 1;
        }
        state.PauseTiming();
        state.counters["freeze balls"] = static_cast<double>(row.size());
        state.counters["objects built"] =
            static_cast<double>(game.engine->GetScene().ObjectsCreated() - builtBefore);
        int left = 0;
        for (const auto& f : freezers) left += f ? 1 : 0;
        state.counters["freeze balls left"] = left;
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["worst frame ms"] = worstMs;
    state.counters["allocs first frame"] = firstAllocs / runs;
    state.counters["allocs/frame after"] = allocsAfterFirst / std::max(1.0, frames - runs);
}
BENCHMARK(BM_FreezeReaction)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    Tundrix_Engine::SetGameIdentity();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
