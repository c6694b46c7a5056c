// The debug log: plain lines with a level, written to stderr and to any listener (tests use a
// listener to check that a failure was reported).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Debug {
public:
    static void Log(std::string_view line) { Write(LogLevel::Info, line); }
    static void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void LogError(std::string_view line) { Write(LogLevel::Error, line); }
    static void Write(LogLevel level, std::string_view line);

    // printf-style convenience.
    [[gnu::format(printf, 1, 2)]] static void Logf(const char* fmt, ...);
    [[gnu::format(printf, 1, 2)]] static void LogWarningf(const char* fmt, ...);
    [[gnu::format(printf, 1, 2)]] static void LogErrorf(const char* fmt, ...);

    using Listener = std::function<void(LogLevel, std::string_view)>;
    // Replaces the listener; returns the previous one. An empty listener removes it.
    static Listener SetListener(Listener listener);
    // Quiet mode keeps Info lines off stderr (tests, benchmarks); listeners still see them.
    static void SetQuiet(bool quiet);
};

// Collects log lines for the lifetime of the object; restores the previous listener after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    int Lines() const { return lines_; }

private:
    Debug::Listener previous_;
    std::string text_;
    int lines_ = 0;
};

}  // namespace engine
