// Command line and script of the headless runner. Parsing is strict: a bad argument or script
// entry is reported with its place and the runner exits with a non-zero status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tundrix_sim {

struct Options {
    std::uint64_t seed = 1;
    int frames = 300;
    std::string scriptPath;
    std::string screenshotPath;
    std::string statePath;
    bool help = false;
};

// One scripted input event. Coordinates are pixels of the 540 × 960 screen with the origin at
// the top left, as a person reading a screenshot would give them.
struct ScriptEntry {
    enum class Kind { PointerDown, PointerMove, PointerUp, Back };
    int frame = 0;
    Kind kind = Kind::PointerDown;
    float x = 0, y = 0;
};

struct ParseError {
    std::string message;
};

std::variant<Options, ParseError> ParseOptions(const std::vector<std::string>& args);
std::variant<std::vector<ScriptEntry>, ParseError> ParseScript(const std::string& text);
std::string Usage();

}  // namespace tundrix_sim
