// Application services: where the game's files live, its identity, quitting, opening web
// addresses, the system language, and the small file functions every loader and saver uses.
//
// Everything here runs on the game thread. Bad input (a missing folder, an address with
// control characters, a file too large) is logged and answered with a safe value.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Languages in the game's fixed numbering; the values are stored in preferences and level
// files, so they never change.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

inline constexpr int kSystemLanguageCount = static_cast<int>(SystemLanguage::Unknown) + 1;

// English names, indexed by language number.
inline constexpr std::array<std::string_view, kSystemLanguageCount> kSystemLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};
static_assert(kSystemLanguageNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1,
              "one name per language");
static_assert(static_cast<int>(SystemLanguage::ChineseTraditional) == 41 &&
                  static_cast<int>(SystemLanguage::Unknown) == 42,
              "the numbering is stored in files and must not move");

// The name of language number `language`, or "Unknown" for a number outside the table.
std::string_view SystemLanguageName(int language);

// The language number of one locale string such as "pt_BR.UTF-8", "zh-TW", "sr@latin" or
// "nb". "C", "POSIX", an empty string and anything unrecognised give Unknown: the game's own
// text layer decides what to show then, and "C" says nothing about the reader.
int LanguageFromLocale(std::string_view locale);

// Who the program is, as the engine shows it: the product's words and files come from the
// program (its main() sets them before anything logs), never from the engine itself.
struct AppIdentity {
    // The window's title.
    std::string name;
    // The folder name of the program's files: $XDG_DATA_HOME/<folder> for the user's data,
    // <executable folder>/../share/<folder> for an installed game's data.
    std::string folder;
    // Log lines on stderr start with "[<logTag>] "; empty writes them bare.
    std::string logTag;
    // Reverse-domain identifier, stable across versions (store pages, links to the app).
    std::string identifier;
    // Environment variables the engine reads are named <prefix>_NAME (the renderer's
    // <prefix>_RENDERER); empty reads none.
    std::string environmentPrefix;
    // The program's text face, as font files in order of preference, each with Latin and
    // Cyrillic: the first installed one draws the program's texts (Application::TextFont).
    std::vector<std::string> fonts;
    // A font with Latin and Cyrillic for labels whose font is missing, unreadable or lacks a
    // character of their text; empty leaves such labels blank (with a log line).
    std::string fallbackFont;
};

// How a handler started by Application::OpenURL ended; written by a thread that waits for
// it, read by anyone.
struct UrlHandlerStatus {
    static constexpr int kRunning = -1;
    // The handler's exit status once it has ended (128 + n when signal n ended it); kRunning
    // before.
    std::atomic<int> exitStatus{kRunning};
};

class Application {
  public:
    // Sets who the program is. Called once at the top of main(), before anything logs or any
    // path is asked for; until then the executable's file name stands in for the name and the
    // folder, and the other fields are empty.
    static void SetIdentity(AppIdentity identity);
    static const AppIdentity& Identity();
    // <environmentPrefix>_<name> from the environment, or nullptr when unset or when the
    // identity names no prefix.
    static const char* IdentityEnv(std::string_view name);
    // The variable IdentityEnv(name) reads ("<prefix>_<name>"), for log lines; empty when the
    // identity names no prefix.
    static std::string IdentityEnvName(std::string_view name);
    // The first of the identity's fonts that is an existing file; empty, with a log line, when
    // none is.
    static std::string TextFont();

    // The user's writable data folder: the override if set, else $XDG_DATA_HOME/<folder> (when
    // absolute), else $HOME/.local/share/<folder>. Not created here.
    static std::string PersistentDataPath();
    // An empty path removes the override.
    static void SetPersistentDataPath(std::string path);
    // The user's cache folder, for what the program can make again if it is lost:
    // $XDG_CACHE_HOME/<folder> (when absolute), else $HOME/.cache/<folder>; empty when neither
    // is set. Not created here.
    static std::string CachePath();
    // What tells this build of the program from any other: its build id in hex ("build-..."),
    // or, for a program linked without one, the executable's size and change time ("file-...");
    // empty when neither can be read.
    static std::string BuildStamp();

    // The installed read-only data folder (level files, art): the override if set, else the
    // first existing of <executable folder>/data, <executable folder>/../share/<folder> and the
    // source tree's data folder (when the build names one with TUNDRIX_DATA_DIR). When none
    // exists, <executable folder>/data, with a warning.
    static std::string DataPath();
    // An empty path removes the override.
    static void SetDataPath(std::string path);

    // The identity's reverse-domain identifier.
    static std::string_view Identifier();
    // The build's version string (TUNDRIX_VERSION at compile time, else "0.1.0").
    static std::string_view Version();

    // Asks the frame loop to end after the current frame.
    static void Quit();
    static bool QuitRequested();
    // Withdraws a quit request (the frame loop after shutting down, tests).
    static void CancelQuit();

    // Opens an http, https or mailto address with the desktop's handler (xdg-open, found on
    // PATH, started without a shell). Returns whether the handler was started; addresses with
    // control characters or another scheme are refused with a log line. A handler can start
    // and still find nothing to open the address with: `handler`, when given, receives how
    // the started one ends (left empty when none was started or an opener stands in).
    static bool OpenURL(std::string_view url,
                        std::shared_ptr<UrlHandlerStatus>* handler = nullptr);
    // Replaces the desktop's handler for addresses that pass the checks above (headless runs
    // must not start a browser); an empty function restores it.
    static void SetUrlOpener(std::function<bool(std::string_view)> opener);

    // The system language as a SystemLanguage number: the override if set, else the first
    // recognised entry of LANGUAGE (consulted only when the locale below is set and not
    // "C"/"POSIX", as gettext does), else the first set of LC_ALL, LC_MESSAGES, LANG through
    // LanguageFromLocale.
    static int SystemLanguage();
    // Fixes the answer of SystemLanguage(); std::nullopt reads the environment again. A number
    // outside 0..42 is logged and stored as Unknown.
    static void SetSystemLanguageOverride(std::optional<int> language);
};

// Replaces `path` with `bytes` so that a reader sees either the old or the new content, never
// a mix: writes a temporary file in the same folder, flushes it to disk and renames it into
// place. On failure the previous file is untouched, the temporary is removed, the reason is
// logged and the result is false. The folder must exist.
bool AtomicWriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
bool AtomicWriteFile(const std::string& path, std::string_view text);

// Removes the temporary files that AtomicWriteFile left in `folder` when its process was killed
// mid-write ("<name>.tmp-XXXXXX"); nothing else is touched and links are removed, never
// followed. Run at start-up, before anything is written. Returns how many went; logs it.
int RemoveStaleTemporaryFiles(const std::string& folder);

// The whole content of a regular file of at most `maxBytes` bytes. Larger files, folders and
// special files are refused with a log line; a missing file gives std::nullopt silently (the
// caller decides whether that is an error).
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes);

// Whether `path` names an existing regular file (a symlink to one counts).
bool FileExists(const std::string& path);
// Whether anything at all is at `path` itself: a file, a folder, a FIFO, or a symlink, even one
// that leads nowhere (it is not followed).
bool EntryExists(const std::string& path);
// Whether `path` itself is a symlink (dangling or not).
bool IsSymlink(const std::string& path);
// Whether `path` names an existing folder.
bool DirectoryExists(const std::string& path);
// Creates `path` and its missing parents. True when the folder exists afterwards; a failure is
// logged.
bool CreateDirectories(const std::string& path);

// `base`/`relative` when it stays inside `base`: refuses (log line, std::nullopt) an empty or
// absolute `relative`, any ".." component, NUL bytes, and paths whose existing part leads
// outside `base` through a symlink. The game opens only files inside its own folders.
std::optional<std::string> ResolveInside(const std::string& base, std::string_view relative);

}  // namespace engine
