// Asking the OpenGL driver who draws, without loading it into the game.
//
// The only place a software rasterizer shows its name is glGetString(GL_RENDERER) on a live
// context, and making that context maps the driver (tens of megabytes, and llvmpipe's thread
// pool) for the rest of the process even after the context is gone. So the question is asked
// by a copy of the program started for that alone: it sees the environment variable below
// before main(), prints the name and exits. The game then loads OpenGL only when it will draw
// with it.
#include "engine/render/accelerator_probe.h"

#include "engine/base/log.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace engine {

namespace {

// Only ever set by the parent for its probe child; read before main(), so no program
// identity can name it.
constexpr const char* kProbeVariable = "ENGINE_GL_RENDERER_PROBE";
// A driver that takes longer than this to make one context is no driver to draw with.
constexpr int kProbeTimeoutMs = 4000;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The probe's own work: one hidden window, one context, one string on stdout.
[[noreturn]] void RunProbe() {
    int status = 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) {
            SDL_GLContext context = SDL_GL_CreateContext(window);
            if (context) {
                using GetString = const unsigned char* (*)(unsigned);
                auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
                const unsigned char* name = get ? get(kGlRenderer) : nullptr;
                if (name) {
                    std::string line = reinterpret_cast<const char*>(name);
                    line += '\n';
                    if (write(STDOUT_FILENO, line.data(), line.size()) ==
                        static_cast<ssize_t>(line.size())) {
                        status = 0;
                    }
                }
                SDL_GL_DeleteContext(context);
            }
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    _exit(status);
}

// Runs before main() in every program linking the renderer, so the copy started as a probe
// never builds a game.
const bool gProbeChecked = [] {
    if (std::getenv(kProbeVariable)) RunProbe();
    return true;
}();

struct Pending {
    pid_t pid = -1;
    int fd = -1;
    std::chrono::steady_clock::time_point started;
    std::string out;
};
Pending gPending;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

bool IsSoftwareRasterizer(std::string_view glRenderer) {
    const std::string name = Lower(glRenderer);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

void StartAcceleratorProbe() {
    if (gPending.pid > 0) return;
    (void)gProbeChecked;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The driver's complaints are the probe's business, not the player's terminal.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kProbeVariable) + "=1");
    // A program built with the address sanitizer would report the driver's leftovers.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return;
    }
    gPending = {pid, fds[0], std::chrono::steady_clock::now(), {}};
}

namespace {

// Reads what the probe has said so far, waiting up to `waitMs` for more (-1: until it is
// done); true once it is done (its output ended, or it ran out of time) and `result` holds the
// answer.
bool ReadProbe(int waitMs, AcceleratorProbe& result) {
    char buffer[256];
    bool timedOut = false;
    for (;;) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - gPending.started)
                                .count();
        const int left = kProbeTimeoutMs - static_cast<int>(waited);
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{gPending.fd, POLLIN, 0};
        const int ready = poll(&p, 1, waitMs < 0 ? left : std::min(waitMs, left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (ready == 0) {
            if (waitMs >= 0) return false;  // still thinking
            timedOut = true;
            break;
        }
        const ssize_t n = read(gPending.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        gPending.out.append(buffer, static_cast<std::size_t>(n));
        if (gPending.out.size() > 4096) break;
    }
    close(gPending.fd);
    if (timedOut) kill(gPending.pid, SIGKILL);
    int status = 0;
    while (waitpid(gPending.pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::string out = std::move(gPending.out);
    gPending = {};

    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    result = {};
    if (timedOut) {
        result.failure = "OpenGL did not answer in time";
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) {
        result.failure = "OpenGL could not make a context";
    } else {
        result.ok = true;
        result.glRenderer = out;
    }
    return true;
}

}  // namespace

AcceleratorProbe FinishAcceleratorProbe() {
    if (gPending.pid <= 0) StartAcceleratorProbe();
    AcceleratorProbe result;
    if (gPending.pid <= 0) {
        result.failure = "the probe could not be started";
        return result;
    }
    ReadProbe(-1, result);
    return result;
}

bool PollAcceleratorProbe(AcceleratorProbe& answer) {
    if (gPending.pid <= 0) return false;
    return ReadProbe(0, answer);
}

}  // namespace engine
