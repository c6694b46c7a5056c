/*
 * Sends each log line to stderr and then to one process-wide listener. The printf-style calls
 * format into a fixed buffer and meet the plain ones in Write, which does the printing. One mutex
 * guards the listener and the quiet flag. LogCapture holds the listener slot for its lifetime.
 */
#include "engine/base/log.h"

#include "engine/base/app.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// Built on first use, so logging from another file's static initialiser finds a ready mutex.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
Debug::Listener& CurrentListener() {
    static Debug::Listener l;
    return l;
}
bool quietInfo = false;

void WriteV(LogLevel level, const char* fmt, va_list args) {
    char buf[1024];
    // Text beyond 1023 bytes is cut off; the last byte holds the terminator.
    std::vsnprintf(buf, sizeof buf, fmt, args);
    Debug::Write(level, buf);
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view line) {
    Listener listener;
    {
        std::lock_guard lock(LogMutex());
        listener = CurrentListener();
        if (level != LogLevel::Info || !quietInfo) {
            const char* tag = level == LogLevel::Error     ? "error: "
                              : level == LogLevel::Warning ? "warning: "
                                                           : "";
            const std::string& program = Application::Identity().logTag;
            if (program.empty()) {
                std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
            } else {
                std::fprintf(stderr, "[%s] %s%.*s\n", program.c_str(), tag,
                             static_cast<int>(line.size()), line.data());
            }
        }
    }
    // Runs on the copy after the lock is released, so a listener can call back into Debug without
    // deadlocking on the non-recursive mutex.
    if (listener) listener(level, line);
}

void Debug::Logf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    WriteV(LogLevel::Info, fmt, a);
    va_end(a);
}
void Debug::LogWarningf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    WriteV(LogLevel::Warning, fmt, a);
    va_end(a);
}
void Debug::LogErrorf(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    WriteV(LogLevel::Error, fmt, a);
    va_end(a);
}

Debug::Listener Debug::SetListener(Listener listener) {
    std::lock_guard lock(LogMutex());
    Listener old = std::move(CurrentListener());
    CurrentListener() = std::move(listener);
    return old;
}

void Debug::SetQuiet(bool quiet) {
    std::lock_guard lock(LogMutex());
    quietInfo = quiet;
}

LogCapture::LogCapture() {
    // The previous listener is kept but not called, so nested captures must end in reverse order.
    previous_ = Debug::SetListener([this](LogLevel, std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
        ++lines_;
    });
}

LogCapture::~LogCapture() { Debug::SetListener(std::move(previous_)); }

}  // namespace engine
