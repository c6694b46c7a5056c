/*
 * Runs one level in a headless game, frame by frame, and boils the outcome down to a few numbers.
 * PlayAll deals jobs out to forked processes and RunJob picks one of three runs: a whole game, a
 * level left alone or a single first shot. Each run builds its own HeadlessGame, waits for
 * UntilLive, then steps frames while reading the class-wide state of Balls. Workers send results
 * back through pipes as text lines, and the parent plays whatever did not arrive.
 */
#include "tools/levels/lib/level_play.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/base/app.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "field/ball.h"
#include "field/balls.h"
#include "gun/balls_gun.h"
#include "scene/game_scene.h"

namespace Tundrix_Engine {
namespace {

// The engine's fixed step, and also the factor that turns seconds into frames: 6 seconds of
// watching are 360 frames.
constexpr double kFrameTime = 1.0 / 60.0;
// Frames a level gets to come up and go live before the run gives up on it.
constexpr int kStartFrames = 300;
// Frames a shot after the last move may still take to clear the level.
constexpr int kLastShotFrames = 240;
// A first shot is watched until the field has been still this long (or its time is up): no
// shot in flight, nothing bursting, no hanging ball swinging, the count of hanging coloured
// balls unchanged. A field still for a second and a half does not shear any more.
constexpr int kStillFrames = 90;
// Hanging balls slower than this (units a second) are at rest.
constexpr float kRestSpeed = 0.6f;

// A folder for the game's data and saves, one per process under a base that the first
// process made and removes at exit (workers leave with _exit and never remove it).
std::string& ScratchBase() {
    // The first call, in MakeScratchBase, comes before the exit handler is registered. Exit runs
    // in reverse order, so the handler still finds this string alive.
    static std::string base;
    return base;
}

// Does its work once per process: a base that is already set, by an earlier call or inherited
// through fork, ends it at once, so the exit handler is registered a single time.
void MakeScratchBase() {
    if (!ScratchBase().empty()) return;
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    std::string pattern = (tmp / "tundrix-levels-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so on success `pattern` is the new
    // folder's path. On failure a fixed name under the same temporary folder is used, which the
    // next line creates.
    ScratchBase() = mkdtemp(pattern.data()) ? pattern : tmp.string() + "/tundrix-levels";
    std::filesystem::create_directories(ScratchBase(), ec);
    std::atexit([] {
        std::error_code e;
        std::filesystem::remove_all(ScratchBase(), e);
    });
}

std::string ScratchFolder() {
    MakeScratchBase();
    // The process number keeps forked workers apart under the base they share; successive games in
    // one process get the same folder.
    const std::string folder = ScratchBase() + "/" + std::to_string(getpid());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

// The real game, headless, with `level` as the campaign's only level and straight in play.
class HeadlessGame {
  public:
    HeadlessGame(const Level& level, std::uint64_t seed) : engine_(Config(seed)),
          game_(engine_, Options()) {
        // A copy, because the number and the damaged flag are changed for this run and the
        // caller's level must stay as it was. Number 1 matches the level that Options() starts.
        auto profile = std::make_shared<Level>(level);
        profile->Num = 1;
        profile->Damaged = false;
        if (Levels* levels = Levels::i()) levels->levels = {profile};
    }
    // Closes the scene while both members still exist; after that game_ is destroyed before
    // engine_.
    ~HeadlessGame() { game_.Close(); }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    void Frame() {
        engine_.RunFrame();
        // frame_ is still 0 here only after the very first engine frame, so the scene's hook runs
        // once.
        if (frame_ == 0) game_.AfterFirstFrame();
        ++frame_;
    }
    // Runs frames until play is live with a ball in the gun; false if it never comes.
    bool UntilLive() {
        // Tests before stepping, so a game that is already live costs no frame. The limit of 300
        // frames is 5 seconds of game time.
        while (frame_ < kStartFrames) {
            BallsGun* gun = Balls::Gun();
            if (Balls::Active && gun && gun->CanShot() && gun->BallForShot()) return true;
            Frame();
        }
        return false;
    }
    // Counts from construction, start-up frames included, so the runs add their own limits to it
    // rather than comparing with a bare number.
    int FrameCount() const { return frame_; }
    engine::Engine& Engine() { return engine_; }

  private:
    static engine::EngineConfig Config(std::uint64_t seed) {
        engine::EngineConfig config;
        config.headless = true;
        config.fixedFrameTime = kFrameTime;
        config.seed = seed;
        config.drawEveryFrame = false;
        config.tiltSensor = false;
        config.gameControllers = false;
        config.audio = engine::AudioOutput::Silent;
        config.dataPath = ScratchFolder();
        config.persistentDataPath = ScratchFolder();
        config.memoryPreferences = true;
        return config;
    }
    static scene::SceneOptions Options() {
        scene::SceneOptions o;
        o.startInPlay = true;
        o.mode = GameMode::Levels;
        o.level = 1;
        o.art.pictures = false;
        o.art.sounds = false;
        o.art.music = false;
        o.art.threads = -1;  // nothing to paint: no workers to start and stop
        return o;
    }

    // Must be declared before game_, which is constructed on it and has to go first at
    // destruction.
    engine::Engine engine_;
    scene::GameScene game_;
    int frame_ = 0;
};

void Inject(engine::Engine& engine, engine::InputEventKind kind, engine::Vec2 at) {
    engine::InputEvent e;
    e.kind = kind;
    e.x = at.x;
    e.y = at.y;
    engine.GetInput().Inject(e);
}

int HangingColored() {
    return tundrix_autoplay::ViewGameField().coloredCount;
}

// Nothing on the field is flying, bursting or swinging.
bool FieldStill() {
    Balls* balls = Balls::i();
    if (!balls) return true;
    for (const auto& ref : balls->AllBalls()) {
        const Ball* b = ref.Get();
        // The gun's own balls are passed over, or a loaded ball could keep the field from ever
        // counting as still.
        if (!b || b->GunBall()) continue;
        // Speeds are compared squared: 4 here means a moving ball faster than 2 units a second. A
        // ball being destroyed counts at any speed.
        if (b->Destroying() || (b->Moving() && b->Vel().SqrMagnitude() > 4.0f)) return false;
    }
    for (const tundrix_autoplay::FieldBall& b : tundrix_autoplay::ViewGameField().balls) {
        if (b.hanging && b.vel.SqrMagnitude() > kRestSpeed * kRestSpeed) return false;
    }
    return true;
}

// Used by workers and parent alike, so a job gives the same numbers wherever it runs. Result
// fields that its kind does not fill stay 0.
PlayResult RunJob(const Level& level, const PlayJob& job) {
    PlayResult r;
    switch (job.kind) {
        case PlayJob::Kind::Game:
            r.run = PlayLevel(level, job.strength, job.seed);
            break;
        case PlayJob::Kind::Still: {
            const StillRun s = LeaveAlone(level, 6);
            r.a = s.before;
            r.b = s.after;
            break;
        }
        case PlayJob::Kind::Shot: {
            const FirstShot s = TryFirstShot(level, job.color, job.degrees, 5);
            r.a = s.colored;
            r.b = s.taken;
            break;
        }
    }
    return r;
}

std::string Line(std::size_t index, const PlayResult& r) {
    // The longest line fits easily: 20 digits of index, two flags, six ints of up to 11
    // characters, eight spaces, a newline and the closing zero make 98.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%zu %d %d %d %d %d %d %d %d\n", index, r.run.won ? 1 : 0,
                  r.run.lost ? 1 : 0, r.run.shots, r.run.budget, r.run.score, r.run.frames, r.a,
                  r.b);
    return buf;
}

std::optional<std::pair<std::size_t, PlayResult>> ParseLine(const std::string& line) {
    std::size_t index = 0;
    int won = 0, lost = 0;
    PlayResult r;
    // Field order must match Line(). Fewer than nine numbers gives nothing, so the job stays open
    // and the parent plays it.
    if (std::sscanf(line.c_str(), "%zu %d %d %d %d %d %d %d %d", &index, &won, &lost,
                    &r.run.shots, &r.run.budget, &r.run.score, &r.run.frames, &r.a,
                    &r.b) != 9)
        return std::nullopt;
    r.run.won = won != 0;
    r.run.lost = lost != 0;
    return std::make_pair(index, r);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may accept only part of the text, so writing resumes at `done`; a signal's
        // interruption is retried, and other errors end it with false.
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::uint64_t RunSeed(int num, tundrix_autoplay::Strength strength, int run) {
    // A fixed mix of the three, so neighbouring runs and levels get unrelated games.
    constexpr std::uint64_t kA = 0x9E3779B97F4A7C15u, kB = 0xC2B2AE3D27D4EB4Fu,
                            kC = 0x165667B19E3779F9u;
    std::uint64_t x = static_cast<std::uint64_t>(num) * kA ^
                      (static_cast<std::uint64_t>(strength) + 1) * kB ^
                      static_cast<std::uint64_t>(run) * kC;
    // Each of these steps can be undone (the multiplier is odd), so two different mixes from above
    // never end as the same seed. The products wrap, which unsigned arithmetic allows.
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return x;
}

PlayRun PlayLevel(const Level& level, tundrix_autoplay::Strength strength, std::uint64_t seed) {
    HeadlessGame game(level, seed);
    PlayRun run;
    if (!game.UntilLive()) {
        // A level that never went live comes back neither won nor lost, with no shots and no
        // budget, only the frames spent waiting.
        run.frames = game.FrameCount();
        return run;
    }
    BallsGun* gun = Balls::Gun();
    // Read before the first shot, because Moves() is what is left and reaches 0 as the game goes
    // on.
    run.budget = gun ? gun->Moves() : 0;
    tundrix_autoplay::Player player(strength, seed ^ 0x5DEECE66Dull, 1 << 20, game.FrameCount());
    // A level gets about two seconds a move, however it is played.
    const int limit = game.FrameCount() + (run.budget + 4) * 120;
    int outOfMovesAt = -1;
    // With a budget of 20 the limit is 24 * 120 = 2880 frames after going live, 48 seconds of game
    // time.
    while (game.FrameCount() < limit) {
        player.BeforeFrame(game.Engine(), game.FrameCount());
        game.Frame();
        if (Balls::LevelOver()) break;
        gun = Balls::Gun();
        // Notes only the first frame with no moves left and no press under way; from there the
        // last shot has kLastShotFrames, 4 seconds, to finish the level.
        if (outOfMovesAt < 0 && gun && gun->Moves() == 0 && !player.Pressing())
            outOfMovesAt = game.FrameCount();
        if (outOfMovesAt >= 0 && game.FrameCount() - outOfMovesAt > kLastShotFrames) break;
    }
    // Both flags stay false when the loop ended on the frame limit or for want of moves. All of
    // this is read while `game` still exists.
    run.won = Balls::Outcome == Balls::LevelOutcome::Cleared;
    run.lost = Balls::Outcome == Balls::LevelOutcome::Lost;
    run.shots = player.ShotsFired();
    run.score = Balls::Score();
    run.frames = game.FrameCount();
    return run;
}

StillRun LeaveAlone(const Level& level, float seconds) {
    HeadlessGame game(level, 1);
    StillRun s;
    // Without a live game both counts are 0.
    if (!game.UntilLive()) return s;
    s.before = HangingColored();
    const int end = game.FrameCount() + static_cast<int>(static_cast<double>(seconds) / kFrameTime);
    while (game.FrameCount() < end && !Balls::LevelOver()) game.Frame();
    s.after = HangingColored();
    return s;
}

FirstShot TryFirstShot(const Level& level, BallColor color, float degrees, float seconds) {
    HeadlessGame game(level, 1);
    FirstShot s;
    if (!game.UntilLive()) return s;
    s.colored = HangingColored();
    // The gun needs no null test: UntilLive has just seen it with a ball, and no frame has run
    // since.
    if (Ball* ball = Balls::Gun()->BallForShot()) ball->SetBallColor(color);
    const engine::Vec2 touch = tundrix_autoplay::AimTouch(degrees);
    for (engine::InputEventKind kind :
         {engine::InputEventKind::PointerDown, engine::InputEventKind::PointerMove,
          engine::InputEventKind::PointerUp}) {
        // Press, move and release each get a frame of their own, so the game meets them as
        // separate steps of one gesture.
        Inject(game.Engine(), kind, touch);
        game.Frame();
    }
    const int end = game.FrameCount() + static_cast<int>(static_cast<double>(seconds) / kFrameTime);
    int stillFor = 0;
    int hanging = s.colored;
    while (game.FrameCount() < end && !Balls::LevelOver() && stillFor < kStillFrames) {
        game.Frame();
        const int now = HangingColored();
        // Stillness must be unbroken: a count going from 30 to 27, or one swinging ball, sets it
        // back to 0 and the 90 frames start over.
        stillFor = now == hanging && FieldStill() ? stillFor + 1 : 0;
        hanging = now;
    }
    // A cleared level counts as wholly taken, whatever the view still shows hanging. Otherwise the
    // difference is signed and falls below zero if more coloured balls hang than at the start.
    s.taken = Balls::Outcome == Balls::LevelOutcome::Cleared ? s.colored
                                                              : s.colored - HangingColored();
    return s;
}

std::vector<PlayResult> PlayAll(const std::vector<std::shared_ptr<Level>>& levels,
                                const std::vector<PlayJob>& jobs, int workers,
                                const std::function<void(std::size_t, std::size_t)>& progress) {
    std::vector<PlayResult> results(jobs.size());
    if (jobs.empty()) return results;
    if (workers < 1) workers = 1;
    // More workers than jobs would leave some idle: 8 workers for 3 jobs become 3.
    if (static_cast<std::size_t>(workers) > jobs.size()) workers = static_cast<int>(jobs.size());
    if (workers == 1) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            results[i] = RunJob(*levels.at(jobs[i].level), jobs[i]);
            if (progress) progress(i + 1, jobs.size());
        }
        return results;
    }

    // Made before the fork so that all children inherit one base and the parent's exit handler
    // removes their folders with it.
    MakeScratchBase();
    // Every worker takes every workers-th job and reports each result as one line. Output
    // buffered before the fork must not be written twice.
    std::fflush(nullptr);
    struct Worker {
        // `fd` is the read end of the worker's pipe, -1 once closed; `pending` holds the start of
        // a line whose end has not arrived.
        pid_t pid;
        int fd;
        std::string pending;
    };
    std::vector<Worker> children;
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        // If a pipe or fork fails, no more workers start. The stride below stays `workers`, so
        // shares never overlap, and the unstarted shares are played at the end.
        if (pipe(fds) != 0) break;
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            break;
        }
        if (pid == 0) {
            close(fds[0]);
            // With 4 workers and 10 jobs, worker 1 plays jobs 1, 5 and 9.
            for (std::size_t i = static_cast<std::size_t>(w); i < jobs.size();
                 i += static_cast<std::size_t>(workers)) {
                const PlayResult r = RunJob(*levels.at(jobs[i].level), jobs[i]);
                if (!WriteAll(fds[1], Line(i, r))) _exit(1);
            }
            close(fds[1]);
            std::fflush(nullptr);
            // _exit skips the exit handlers inherited from the parent; a plain exit would delete
            // the base while others still use it.
            _exit(0);
        }
        // The parent must drop its copy of the write end, and before the next fork copies it, or
        // the read end would never report that the worker has finished.
        close(fds[1]);
        children.push_back({pid, fds[0], {}});
    }
    std::vector<char> got(jobs.size(), 0);
    std::size_t done = 0;
    std::vector<pollfd> polls;
    for (;;) {
        polls.clear();
        for (const Worker& c : children) {
            if (c.fd >= 0) polls.push_back({c.fd, POLLIN, 0});
        }
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (Worker& c : children) {
            if (c.fd < 0) continue;
            pollfd* p = nullptr;
            for (pollfd& q : polls) {
                if (q.fd == c.fd) p = &q;
            }
            // A hang-up is read as well, since the pipe may still hold lines and only a read of 0
            // bytes shows its end.
            if (!p || !(p->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(c.fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(c.fd);
                c.fd = -1;
                continue;
            }
            c.pending.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            // A read can stop in the middle of a line, so only text up to a newline is parsed and
            // the rest waits for the next read.
            while ((nl = c.pending.find('\n')) != std::string::npos) {
                const auto parsed = ParseLine(c.pending.substr(0, nl));
                c.pending.erase(0, nl + 1);
                // Unreadable, out-of-range and repeated lines are dropped, so `done` counts each
                // job once.
                if (!parsed || parsed->first >= jobs.size() || got[parsed->first]) continue;
                results[parsed->first] = parsed->second;
                got[parsed->first] = 1;
                ++done;
                if (progress) progress(done, jobs.size());
            }
        }
    }
    for (const Worker& c : children) {
        int status = 0;
        // Collects each child so none stays behind as a zombie. The exit status is not looked at;
        // `got` tells which jobs are missing.
        while (waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A worker that died left its jobs undone: they are played here, so nothing goes missing.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (got[i]) continue;
        results[i] = RunJob(*levels.at(jobs[i].level), jobs[i]);
        ++done;
        if (progress) progress(done, jobs.size());
    }
    return results;
}

}  // namespace Tundrix_Engine
