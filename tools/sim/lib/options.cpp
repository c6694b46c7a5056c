/*
 * Turns the runner's command line and its script text into checked values and reports the first
 * problem found as a ParseError. ParseOptions walks the arguments once and only stores the
 * script's path; ParseScript takes the text itself, so the file has to be read between the two
 * calls. ParseScript gets its document from ParseJson and reads it through Member, Number and
 * Text, which answer a missing or mistyped value with a null pointer, 0 or an empty string, so its
 * checks must tell those from real values.
 */
#include "tools/sim/lib/options.h"

#include "tools/sim/lib/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace tundrix_sim {
namespace {

// Takes the whole of s or fails: from_chars stops at the first character it cannot use, and the
// end pointer test is what refuses "12x". Empty text, a leading space or plus sign, and a number
// too large for T fail as well. After a failure out may already be changed, as "12x" stores 12, so
// use it only when the result is true.
template <class T>
bool ParseInteger(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// Bounds for a script's pointer positions, both edges included; they stay the same whatever --size
// is given.
constexpr float kScreenW = 540, kScreenH = 960;

// An object's member, or nullptr.
const Json* Member(const Json& object, const char* key) {
    // The pointer leads into the object itself, so it lasts only as long as the document does. A
    // member written as null is found and gives a pointer, not nullptr.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
// A number's value as a double; 0 for anything else.
double Number(const Json& v) {
    return v.is_number() ? v.get<double>() : 0.0;
}
// A string's text; empty for anything else.
std::string Text(const Json& v) {
    return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

// Fixed text, not built from the parsers: a change to an option, a range or a script entry below
// has to be made here by hand too.
std::string Usage() {
    return "usage: tundrix-sim [--seed N] [--frames N] [--script FILE] [--screenshot FILE.png]\n"
           "                   [--state FILE.json] [--mode endless|adventure|levels] [--level N]\n"
           "                   [--data-dir DIR] [--home DIR] [--autoplay N] [--strength S] [--quick]\n"
           "                   [--color-blind] [--size WxH] [--language en|fr|de|it|ru|es]\n"
           "                   [--screenshot-at N:FILE.png]...\n"
           "Runs the game headless for N frames at a fixed 60 frames per second.\n"
           "  --seed N          random seed (default 1); the same seed and script give the\n"
           "                    same run\n"
           "  --frames N        frames to run (default 300)\n"
           "  --script FILE     JSON array of input events:\n"
           "                      {\"frame\": n, \"pointer\": \"down\"|\"move\"|\"up\", \"x\": px, "
           "\"y\": px}\n"
           "                      {\"frame\": n, \"key\": \"back\"}\n"
           "                      {\"frame\": n, \"aim\": degrees}  (a shot: press, hold, release\n"
           "                       at the angle from straight up, negative to the left)\n"
           "                      {\"frame\": n, \"click\": \"ButtonName\"}  (a finger on a "
           "button)\n"
           "                      {\"frame\": n, \"end\": true}  (the run stops there)\n"
           "                    \"after\": n instead of \"frame\" counts from the entry before\n"
           "                    (then entries play in the order written); a click with\n"
           "                    \"wait\": n waits up to n frames for its button to be up and\n"
           "                    take presses (a dialog that opens when the game decides);\n"
           "                    \"unless\": \"Other\" drops the click if that button comes up\n"
           "                    first\n"
           "                    pixels of a 540 x 960 screen, origin at the top left\n"
           "  --screenshot FILE PNG of the last frame\n"
           "  --screenshot-at N:FILE\n"
           "                    PNG of the screen after N frames; may be given again\n"
           "  --state FILE      JSON dump of the final state\n"
           "  --mode MODE       start straight in play: endless, adventure or levels\n"
           "                    (default: the main menu)\n"
           "  --level N         the campaign level for --mode levels (default 1)\n"
           "  --data-dir DIR    the installed data folder (level files)\n"
           "  --autoplay N      a built-in player fires N shots, each where its look over a\n"
           "                    fan of aims (bank shots too) promises most\n"
           "  --strength S      how well it plays: careful (default) or casual (greedy, with\n"
           "                    a shaky aim); its luck follows --seed\n"
           "  --quick           make no pictures or sounds (a state dump is all that is wanted)\n"
           "  --color-blind     the colour-blind ball style (colour figures)\n"
           "  --size WxH        the screen in pixels (default 540x960)\n"
           "  --language L      the interface language: en, fr, de, it, ru or es (default:\n"
           "                    the one stored in --home, else the system's)\n"
           "  --home DIR        the persistent data folder (preferences, saved fields); a fresh\n"
           "                    temporary one when not given, so a second run given the same\n"
           "                    --home resumes the first\n";
}

// An argument is either a flag, handled first, or an option that takes the next argument as its
// value. A repeated option overwrites the earlier value, except --screenshot-at, which adds to a
// list. --help does not end the walk, so a bad argument after it still gives an error.
std::variant<Options, ParseError> ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--quick") {
            o.quick = true;
            continue;
        }
        if (a == "--color-blind") {
            o.colorBlind = true;
            continue;
        }
        // Flags without a value must be matched above this point, since whatever gets past here
        // uses up one more argument. The value is taken as it stands, even when it begins with
        // dashes: "--script --quick" stores --quick as the path.
        if (a.rfind("--", 0) != 0) return ParseError{"unexpected argument '" + a + "'"};
        if (i + 1 >= args.size()) return ParseError{a + " needs a value"};
        const std::string& v = args[++i];
        if (a == "--seed") {
            if (!ParseInteger(v, o.seed))
                return ParseError{"--seed needs a whole number, not '" + v + "'"};
        } else if (a == "--frames") {
            if (!ParseInteger(v, o.frames) || o.frames < 1)
                return ParseError{"--frames needs a whole number of at least 1, not '" + v + "'"};
        } else if (a == "--script") {
            o.scriptPath = v;
        } else if (a == "--screenshot") {
            o.screenshotPath = v;
        } else if (a == "--screenshot-at") {
            // Splits at the first colon, so the file name may hold more of them: "120:a:b.png" is
            // frame 120 and a:b.png. The last test refuses an empty file name.
            const auto colon = v.find(':');
            Options::FrameShot shot;
            if (colon == std::string::npos || !ParseInteger(v.substr(0, colon), shot.frame) ||
                shot.frame < 1 || colon + 1 == v.size())
                return ParseError{"--screenshot-at needs FRAMES:FILE.png with FRAMES of at "
                                  "least 1, not '" + v + "'"};
            shot.path = v.substr(colon + 1);
            o.screenshotsAt.push_back(std::move(shot));
        } else if (a == "--state") {
            o.statePath = v;
        } else if (a == "--mode") {
            if (v == "endless") {
                o.mode = StartMode::Endless;
            } else if (v == "adventure") {
                o.mode = StartMode::Adventure;
            } else if (v == "levels") {
                o.mode = StartMode::Levels;
            } else {
                return ParseError{"--mode must be endless, adventure or levels, not '" + v + "'"};
            }
        } else if (a == "--level") {
            if (!ParseInteger(v, o.level) || o.level < 1)
                return ParseError{"--level needs a whole number of at least 1, not '" + v + "'"};
        } else if (a == "--data-dir") {
            if (v.empty()) return ParseError{"--data-dir needs a folder"};
            o.dataDir = v;
        } else if (a == "--size") {
            // Splits at the first x; a second one, as in 540x960x2, ends up in the height text and
            // makes ParseInteger refuse it. Both limits are allowed sizes.
            const auto x = v.find('x');
            if (x == std::string::npos || !ParseInteger(v.substr(0, x), o.width) ||
                !ParseInteger(v.substr(x + 1), o.height) || o.width < 64 || o.height < 64 ||
                o.width > 4096 || o.height > 4096)
                return ParseError{"--size needs WIDTHxHEIGHT in pixels (64..4096), not '" + v +
                                  "'"};
        } else if (a == "--language") {
            static constexpr std::pair<std::string_view, int> kLanguages[] = {
                {"en", 10}, {"fr", 14}, {"de", 15}, {"it", 21}, {"ru", 30}, {"es", 34}};
            // 0 marks no match, which works because no number in the table is 0; a new language
            // must keep to that.
            o.language = 0;
            for (const auto& [code, number] : kLanguages) {
                if (v == code) o.language = number;
            }
            if (o.language == 0)
                return ParseError{"--language must be en, fr, de, it, ru or es, not '" + v + "'"};
        } else if (a == "--autoplay") {
            if (!ParseInteger(v, o.autoplay) || o.autoplay < 0)
                return ParseError{"--autoplay needs a whole number of shots, not '" + v + "'"};
        } else if (a == "--strength") {
            if (v != "careful" && v != "casual")
                return ParseError{"--strength must be careful or casual, not '" + v + "'"};
            o.strength = v;
        } else if (a == "--home") {
            if (v.empty()) return ParseError{"--home needs a folder"};
            o.homeDir = v;
        } else {
            return ParseError{"unknown option '" + a + "'"};
        }
    }
    return o;
}

namespace {

// Number gives 0 for anything that is not a number, and 0 would pass, so is_number has to be
// tested as well. 3.0 counts as whole, 2.5 does not, and the upper limit of 1e9 keeps the later
// casts to int in range.
bool IsWholeNumber(const Json& j) {
    return j.is_number() && Number(j) >= 0 && Number(j) == std::floor(Number(j)) &&
           Number(j) <= 1e9;
}

}  // namespace

// Stops at the first bad entry, so the result is either the whole script or one message. Messages
// number the entries from 0. Members that no check asks for are ignored, and an empty array gives
// an empty script.
std::variant<std::vector<ScriptEntry>, ParseError> ParseScript(const std::string& text) {
    auto parsed = ParseJson(text);
    if (auto* e = std::get_if<std::string>(&parsed)) return ParseError{"script: " + *e};
    const Json& root = std::get<Json>(parsed);
    if (!root.is_array()) return ParseError{"script: the top level must be an array of entries"};
    std::vector<ScriptEntry> out;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const Json& j = root[i];
        std::string where = "script entry " + std::to_string(i) + ": ";
        if (!j.is_object()) return ParseError{where + "must be an object"};
        const Json* frame = Member(j, "frame");
        const Json* after = Member(j, "after");
        // The two tests are equal when neither member is there and when both are, so one
        // comparison covers both wrong cases.
        if ((frame == nullptr) == (after == nullptr))
            return ParseError{where + "needs either \"frame\" or \"after\""};
        const Json& when = frame ? *frame : *after;
        if (!IsWholeNumber(when))
            return ParseError{where + (frame ? "\"frame\"" : "\"after\"") +
                              " must be a whole number of at least 0"};
        ScriptEntry e;
        // For an "after" entry this holds the distance from the entry before, not a frame of the
        // run; e.relative tells the two apart.
        e.frame = static_cast<int>(Number(when));
        e.relative = after != nullptr;
        // "unless" needs "wait" and "wait" needs "click", so the two checks together tie "unless"
        // to a click as well.
        if (const Json* wait = Member(j, "wait")) {
            if (!Member(j, "click")) return ParseError{where + "only a click can \"wait\""};
            if (!IsWholeNumber(*wait) || Number(*wait) < 1)
                return ParseError{where + "\"wait\" must be a whole number of frames of at least 1"};
            e.wait = static_cast<int>(Number(*wait));
        }
        if (const Json* unless = Member(j, "unless")) {
            if (!Member(j, "wait")) return ParseError{where + "\"unless\" needs a \"wait\""};
            if (!unless->is_string() || Text(*unless).empty())
                return ParseError{where + "\"unless\" must name a button"};
            e.unless = Text(*unless);
        }
        // The first member found in the order pointer, click, aim, key, end decides the kind; the
        // others are not looked at.
        if (const Json* p = Member(j, "pointer")) {
            const std::string kind = Text(*p);
            if (kind == "down") {
                e.kind = ScriptEntry::Kind::PointerDown;
            } else if (kind == "move") {
                e.kind = ScriptEntry::Kind::PointerMove;
            } else if (kind == "up") {
                e.kind = ScriptEntry::Kind::PointerUp;
            } else {
                return ParseError{where + "\"pointer\" must be \"down\", \"move\" or \"up\""};
            }
            const Json* x = Member(j, "x");
            const Json* y = Member(j, "y");
            if (!x || !y || !x->is_number() || !y->is_number())
                return ParseError{where + "a pointer entry needs numbers \"x\" and \"y\""};
            e.x = static_cast<float>(Number(*x));
            e.y = static_cast<float>(Number(*y));
            if (e.x < 0 || e.x > kScreenW || e.y < 0 || e.y > kScreenH)
                return ParseError{where + "x and y must lie on the 540 x 960 screen"};
        } else if (const Json* click = Member(j, "click")) {
            if (!click->is_string() || Text(*click).empty())
                return ParseError{where + "\"click\" must name a button"};
            e.kind = ScriptEntry::Kind::Click;
            e.button = Text(*click);
        } else if (const Json* aim = Member(j, "aim")) {
            // Number would turn a mistyped aim into 0, a valid shot straight up, so the type is
            // tested first.
            if (!aim->is_number() || Number(*aim) < -85 || Number(*aim) > 85)
                return ParseError{where + "\"aim\" must be a number of degrees within -85..85"};
            e.kind = ScriptEntry::Kind::Aim;
            e.degrees = static_cast<float>(Number(*aim));
        } else if (const Json* k = Member(j, "key")) {
            if (Text(*k) != "back") return ParseError{where + "\"key\" must be \"back\""};
            e.kind = ScriptEntry::Kind::Back;
        } else if (const Json* end = Member(j, "end")) {
            // The type test has to come first, since get<bool> throws on any other type.
            if (!end->is_boolean() || !end->get<bool>())
                return ParseError{where + "\"end\" must be true"};
            e.kind = ScriptEntry::Kind::End;
        } else {
            return ParseError{where +
                              "needs \"pointer\", \"aim\", \"click\", \"key\" or \"end\""};
        }
        out.push_back(e);
    }
    // A script of fixed frames may list them in any order; once an entry counts from the one
    // before it, the order written is the order played.
    const bool allFixed = std::none_of(out.begin(), out.end(), [](const ScriptEntry& e) {
        return e.relative || e.wait > 0;
    });
    // Sorting would break a relative script: frame 10 followed by after 5 stores 10 and 5, and the
    // 5 would move in front. One entry with "after" or "wait" therefore keeps the whole list as
    // written. The sort is stable so that entries of the same frame, such as a down and a move,
    // keep their written order: frames 30, 10, 10 become 10, 10, 30 with the two tens unswapped.
    if (allFixed)
        std::stable_sort(out.begin(), out.end(), [](const ScriptEntry& a, const ScriptEntry& b) {
            return a.frame < b.frame;
        });
    return out;
}

}  // namespace tundrix_sim
