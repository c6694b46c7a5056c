// Command line and script of the headless runner. Parsing is strict: a bad argument or script
// entry is reported with its place and the runner exits with a non-zero status.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tundrix_sim {

enum class StartMode { Menu, Endless, Adventure, Levels };

struct Options {
    std::uint64_t seed = 1;
    int frames = 300;
    std::string scriptPath;
    std::string screenshotPath;
    // Screenshots taken during the run: after that many frames, to that PNG file.
    struct FrameShot {
        int frame = 0;
        std::string path;
    };
    std::vector<FrameShot> screenshotsAt;
    std::string statePath;
    // Where the run starts: at the main menu, or straight in play in a mode.
    StartMode mode = StartMode::Menu;
    int level = 1;  // the campaign level of --mode levels
    // The installed data (level files); empty keeps the game's default.
    std::string dataDir;
    // The persistent data folder (preferences, saved fields); empty makes a fresh temporary
    // one, removed after the run.
    std::string homeDir;
    // Shots the built-in player fires (0: none).
    int autoplay = 0;
    // How well it plays: "careful" or "casual" (tools/autoplay/player.h).
    std::string strength = "careful";
    // Skip making pictures and sounds: for runs that only need the state dump.
    bool quick = false;
    // The colour-blind ball style (colour figures instead of tints).
    bool colorBlind = false;
    // The interface language as the platform's language number (0: the stored or system one).
    int language = 0;
    // The screen's size in pixels (a portrait 9:16 screen by default).
    int width = 540, height = 960;
    bool help = false;
};

// One scripted input event. Coordinates are pixels of the 540 × 960 screen with the origin at
// the top left, as a person reading a screenshot would give them.
struct ScriptEntry {
    // Aim: press, hold and release at the point that aims the gun `degrees` from straight up
    // (negative to the left); the runner turns it into pointer events over three frames.
    // Click: press and release the button of that object name (e.g. "PlayButton"), as a finger
    // would on its centre. End: the run stops there, whatever --frames says.
    enum class Kind { PointerDown, PointerMove, PointerUp, Back, Aim, Click, End };
    // The frame it is due on; with `relative`, frames after the entry before it was played
    // (after frame 0 for the first), so that a wait earlier in the script moves it along.
    int frame = 0;
    bool relative = false;
    // A click that waits: tried every frame from its due frame until its button is up and
    // takes presses, for at most this many frames (0: played on its frame, as it is).
    int wait = 0;
    // While a click waits: when this other button comes up first, the wait ends and the
    // click is left out (the game went the other way, e.g. a level won instead of lost).
    std::string unless;
    Kind kind = Kind::PointerDown;
    float x = 0, y = 0;
    float degrees = 0;
    std::string button;
};

struct ParseError {
    std::string message;
};

std::variant<Options, ParseError> ParseOptions(const std::vector<std::string>& args);
std::variant<std::vector<ScriptEntry>, ParseError> ParseScript(const std::string& text);
std::string Usage();

}  // namespace tundrix_sim
