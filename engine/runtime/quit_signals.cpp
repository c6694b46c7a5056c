#include "engine/runtime/quit_signals.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <csignal>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

std::atomic<int> signalled{0};
std::atomic<double> grace{0.9};
sem_t wake;
std::once_flag installed;

void OnSignal(int sig) {
    // Only async-signal-safe calls here: an atomic store, sem_post, signal, raise.
    if (signalled.exchange(sig) != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    sem_post(&wake);
}

// Waits for a signal, gives the frame loop its grace, then ends the process with that signal.
// A game that closed in time has exited before the grace is over.
void Watchdog() {
    while (sem_wait(&wake) != 0 && errno == EINTR) {
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(grace.load()));
    const int sig = signalled.load();
    std::signal(sig, SIG_DFL);
    ::kill(::getpid(), sig);
}

}  // namespace

void QuitOnSignals(double graceSeconds) {
    grace.store(graceSeconds);
    std::call_once(installed, [] {
        sem_init(&wake, 0, 0);
        std::thread(Watchdog).detach();
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted waits (a sleep, a read) resume; the frame loop sees the request anyway.
        action.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    });
}

int QuitSignal() {
    return signalled.load();
}

int ExitStatusAfterSignals(int status) {
    const int sig = signalled.load();
    return sig != 0 ? 128 + sig : status;
}

}  // namespace engine
