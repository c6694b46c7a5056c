/*
 * Answers a program's questions about its surroundings (identity, folders, language, build stamp,
 * quit request) and provides file helpers that report failure through their return values.
 * Settings live in one AppState behind State(): the setters fill it, and the getters for the data
 * folders and the language look at their override before they consult the environment or the disk.
 * SetIdentity belongs before the path calls, because the identity's folder name goes into the
 * paths they return. AtomicWriteFile and RemoveStaleTemporaryFiles are a pair: the second
 * recognises leftovers purely by the name the first gives its temporary files.
 */
#include "engine/base/app.h"

#include "engine/base/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

// POSIX leaves it to the program to declare this; OpenURL hands it to the spawned handler so that
// it inherits our environment.
extern char** environ;

namespace engine {
namespace fs = std::filesystem;

namespace {

#ifdef TUNDRIX_VERSION
constexpr std::string_view kVersion = TUNDRIX_VERSION;
#else
constexpr std::string_view kVersion = "0.1.0";
#endif
// Declared ahead because the default initializer in AppState calls it.
AppIdentity StandInIdentity();

struct AppState {
    // Made with the state, so that threads that log before main() sets the identity read a
    // finished one.
    AppIdentity identity = StandInIdentity();
    // An empty string means no override, here and in dataOverride, so setting an empty path brings
    // the normal lookup back.
    std::string persistentOverride;
    std::string dataOverride;
    std::string dataLookup;  // cached result of the lookup, which touches the disk
    // Optional rather than a reserved number, because 0 and Unknown are both values an override
    // may hold.
    std::optional<int> languageOverride;
    std::function<bool(std::string_view)> urlOpener;
    bool quit = false;
};

AppState& State() {
    // Built on first use, so it is ready even for code that runs before main(). The language
    // guards only the construction; the fields have no lock, so a setter must not run alongside a
    // reader on another thread.
    static AppState s;
    return s;
}

// Changes A to Z only and ignores the C locale, so language codes and schemes compare the same on
// every system; bytes of UTF-8 sequences pass through.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Unset and empty variables both come back as an empty string, which callers treat as "not given".
// The copy stays valid if the environment changes later.
std::string Getenv(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return ".";
    return exe.parent_path().string();
}

// What stands in for the identity before a program sets one (engine tests, benchmarks).
AppIdentity StandInIdentity() {
    // Runs while State() is still constructing its static, so nothing here may call State() or
    // Application::Identity(): entering that initialization again is undefined behaviour.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    AppIdentity id;
    id.name = ec || exe.empty() ? std::string("program") : exe.filename().string();
    id.folder = id.name;
    return id;
}

// The order is the priority: data beside the executable, then the installed share folder, then the
// build's own folder if one was compiled in. With none present it warns and still returns the
// first candidate, so callers get a non-empty path that may not exist.
std::string LookUpDataPath() {
    const std::string exeDir = ExecutableFolder();
    std::vector<std::string> candidates = {exeDir + "/data", exeDir + "/../share/" + Application::Identity().folder};
#ifdef TUNDRIX_DATA_DIR
    candidates.emplace_back(TUNDRIX_DATA_DIR);
#endif
    for (const std::string& c : candidates) {
        if (DirectoryExists(c)) {
            std::error_code ec;
            fs::path canon = fs::weakly_canonical(c, ec);
            // The folder was just seen to exist, so a failure to resolve it is no reason to reject
            // it; the unresolved spelling is used instead.
            return ec ? c : canon.string();
        }
    }
    Debug::LogWarningf("no data folder found next to the executable in \"%s\"", exeDir.c_str());
    return candidates.front();
}

// Control characters would let an address smuggle extra arguments or terminal escapes into
// the handler; C1 controls arrive UTF-8 encoded as C2 80..C2 9F.
bool HasControlCharacters(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would
        // count as below 0x20, refusing all non-ASCII text. A NUL is caught here too, which
        // matters because it would cut the argument short.
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20 || b == 0x7F) return true;
        if (b == 0xC2 && i + 1 < s.size()) {
            const auto n = static_cast<unsigned char>(s[i + 1]);
            // Only the C1 range is refused: C2 85 is a control character, while C2 A0, the
            // no-break space, passes.
            if (n >= 0x80 && n <= 0x9F) return true;
        }
    }
    return false;
}

bool HasAllowedScheme(std::string_view url) {
    static constexpr std::string_view kSchemes[] = {"http://", "https://", "mailto:"};
    for (std::string_view scheme : kSchemes) {
        if (url.size() > scheme.size() && Lower(url.substr(0, scheme.size())) == scheme) {
            return true;
        }
    }
    return false;
}

// Expects code and subtags already in lower case, as LanguageFromLocale passes them. The table
// holds two-letter codes only, so a three-letter code such as "deu" ends as Unknown.
int LanguageFromCode(std::string_view code, const std::vector<std::string>& subtags) {
    struct Entry {
        std::string_view code;
        SystemLanguage language;
    };
    // ISO 639-1 codes, plus the withdrawn ones old systems still report (iw, in) and the
    // languages of the Serbo-Croatian group.
    static constexpr Entry kCodes[] = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian},    {"nb", SystemLanguage::Norwegian},
        {"nn", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
        {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
        {"bs", SystemLanguage::SerboCroatian}, {"sh", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    };
    if (code == "zh") {
        // A script subtag says it outright; otherwise the region decides which script its
        // readers use.
        for (const std::string& t : subtags) {
            if (t == "hans") return static_cast<int>(SystemLanguage::ChineseSimplified);
            if (t == "hant") return static_cast<int>(SystemLanguage::ChineseTraditional);
        }
        for (const std::string& t : subtags) {
            if (t == "cn" || t == "sg") return static_cast<int>(SystemLanguage::ChineseSimplified);
            if (t == "tw" || t == "hk" || t == "mo") {
                return static_cast<int>(SystemLanguage::ChineseTraditional);
            }
        }
        return static_cast<int>(SystemLanguage::Chinese);
    }
    for (const Entry& e : kCodes) {
        if (e.code == code) return static_cast<int>(e.language);
    }
    return static_cast<int>(SystemLanguage::Unknown);
}

bool IsNeutralLocale(std::string_view locale) {
    if (locale.empty()) return true;
    // Cuts off codeset and modifier first, so "C.UTF-8" counts as neutral just like "C".
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    return base == "C" || base == "POSIX";
}

// The pid must be a child of this process that nobody else waits for. The thread holds its own
// share of the status object, so the caller may drop its handle at any time.
void ReapInBackground(pid_t pid, std::shared_ptr<UrlHandlerStatus> handler) {
    // The handler usually hands the address to a running browser and exits at once; waiting
    // on a thread keeps it from lingering as a zombie without touching SIGCHLD for the whole
    // process, and tells whoever asked how it ended.
    std::thread([pid, handler = std::move(handler)] {
        int status = 0;
        pid_t got = -1;
        // A signal can interrupt the wait before the child has ended; only that case is retried.
        while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        // Stays 127 when waitpid itself fails, so the asker still receives a final value instead
        // of waiting for one that never comes.
        int exit = 127;
        if (got == pid && WIFEXITED(status)) {
            exit = WEXITSTATUS(status);
        } else if (got == pid && WIFSIGNALED(status)) {
            // Follows the shell convention: a handler ended by SIGTERM, signal 15, reports 143.
            exit = 128 + WTERMSIG(status);
        }
        handler->exitStatus.store(exit);
    }).detach();
}

// Writes everything, retrying short writes and interruptions.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    // Empty input succeeds without a write. On failure errno is left as write set it, for
    // AtomicWriteFile to report.
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string ParentFolder(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    // A bare name such as "save.dat" has an empty parent, and opening an empty path fails; "."
    // names the same folder.
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

std::string_view SystemLanguageName(int language) {
    // Language numbers travel as plain ints, so one outside the table is answered with the name of
    // Unknown rather than read past the array.
    if (language < 0 || language >= kSystemLanguageCount) {
        return kSystemLanguageNames[static_cast<std::size_t>(SystemLanguage::Unknown)];
    }
    return kSystemLanguageNames[static_cast<std::size_t>(language)];
}

int LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], also the language-Script-REGION form.
    std::size_t end = locale.find_first_of("_-.@");
    std::string_view code = locale.substr(0, end);
    // Turns away an empty string, "C" and "POSIX" by length alone, before the table is searched.
    if (code.size() < 2 || code.size() > 3) return static_cast<int>(SystemLanguage::Unknown);
    for (char c : code) {
        if (!IsAsciiLetter(c)) return static_cast<int>(SystemLanguage::Unknown);
    }
    std::vector<std::string> subtags;
    std::string_view rest = end == std::string_view::npos ? std::string_view() : locale.substr(end);
    // Collects subtags until a codeset or modifier begins. "zh-Hant-HK.UTF-8" gives the code "zh"
    // and the subtags "hant" and "hk"; the rest then starts with a dot and the loop ends.
    while (!rest.empty() && (rest.front() == '_' || rest.front() == '-')) {
        rest.remove_prefix(1);
        std::size_t next = rest.find_first_of("_-.@");
        subtags.push_back(Lower(rest.substr(0, next)));
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    return LanguageFromCode(Lower(code), subtags);
}

// Builds the path without creating the folder; a caller that wants to write there must do that,
// for example with CreateDirectories.
std::string Application::PersistentDataPath() {
    AppState& s = State();
    if (!s.persistentOverride.empty()) return s.persistentOverride;
    // The XDG rules ignore relative values.
    std::string xdg = Getenv("XDG_DATA_HOME");
    const std::string& folder = Identity().folder;
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/" + folder;
    std::string home = Getenv("HOME");
    if (!home.empty()) return home + "/.local/share/" + folder;
    Debug::LogWarning("neither XDG_DATA_HOME nor HOME is set: keeping data in the current folder");
    return "./" + folder;
}

void Application::SetPersistentDataPath(std::string path) {
    State().persistentOverride = std::move(path);
}

// Returns an empty string when neither variable helps, unlike PersistentDataPath, which falls back
// to the current folder. Callers must check for it.
std::string Application::CachePath() {
    std::string xdg = Getenv("XDG_CACHE_HOME");
    const std::string& folder = Identity().folder;
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/" + folder;
    std::string home = Getenv("HOME");
    if (!home.empty()) return home + "/.cache/" + folder;
    return {};
}

std::string Application::BuildStamp() {
    // Worked out once per process, on the first call; later calls return copies of the same text.
    static const std::string stamp = [] {
        std::string id;
        dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* out) -> int {
                // The program itself comes first, under an empty name.
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                    if (ph.p_type != PT_NOTE) continue;
                    // p_vaddr is relative to where the program was loaded, so the load address is
                    // added to reach the note in memory.
                    const auto* p = reinterpret_cast<const std::uint8_t*>(info->dlpi_addr + ph.p_vaddr);
                    const std::uint8_t* end = p + ph.p_memsz;
                    while (p + sizeof(ElfW(Nhdr)) <= end) {
                        ElfW(Nhdr) note;
                        // Copied out rather than read through a cast pointer, so the alignment of
                        // the bytes does not matter.
                        std::memcpy(&note, p, sizeof note);
                        const std::uint8_t* name = p + sizeof note;
                        // Name and description are each padded to a multiple of four: a length of
                        // 5 occupies 8 bytes, 20 stays 20. A build id with a 4-byte name and
                        // 20-byte description thus takes 12 + 4 + 20 = 36 bytes.
                        const std::uint8_t* desc = name + ((note.n_namesz + 3u) & ~3u);
                        const std::uint8_t* next = desc + ((note.n_descsz + 3u) & ~3u);
                        // A note that claims to reach past its segment ends the walk there, before
                        // its name or description is read.
                        if (next > end) break;
                        // The name's length of 4 includes its terminating NUL, and the comparison
                        // covers that byte as well.
                        if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                            std::memcmp(name, "GNU", 4) == 0) {
                            static constexpr char kHex[] = "0123456789abcdef";
                            std::string hex = "build-";
                            for (std::size_t k = 0; k < note.n_descsz; ++k) {
                                // High half first: the byte 0xAB becomes "ab", so a 20-byte id
                                // yields "build-" and 40 digits.
                                hex += kHex[desc[k] >> 4];
                                hex += kHex[desc[k] & 15];
                            }
                            *static_cast<std::string*>(out) = hex;
                            return 1;
                        }
                        p = next;
                    }
                }
                return 1;  // only the program's own notes count
            },
            &id);
        // Programs linked without a build id are told apart by file size and modification time
        // instead. That stamp can change when the same program is copied, and it is empty if even
        // stat fails.
        if (!id.empty()) return id;
        struct stat st {};
        if (stat("/proc/self/exe", &st) != 0) return std::string();
        return "file-" + std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) +
               "-" + std::to_string(st.st_mtim.tv_nsec);
    }();
    return stamp;
}

std::string Application::DataPath() {
    AppState& s = State();
    if (!s.dataOverride.empty()) return s.dataOverride;
    // The fallback for a missing folder is cached too, so a data folder created later is not
    // noticed until SetIdentity clears the cache or SetDataPath overrides it.
    if (s.dataLookup.empty()) s.dataLookup = LookUpDataPath();
    return s.dataLookup;
}

void Application::SetDataPath(std::string path) {
    State().dataOverride = std::move(path);
}

void Application::SetIdentity(AppIdentity identity) {
    AppState& s = State();
    // Assigned into the same object, so references from Identity() stay valid but show the new
    // contents.
    s.identity = std::move(identity);
    // The data folder's lookup may name the old folder.
    s.dataLookup.clear();
}

const AppIdentity& Application::Identity() {
    return State().identity;
}

std::string Application::IdentityEnvName(std::string_view name) {
    const std::string& prefix = Identity().environmentPrefix;
    // Without a prefix there is no variable at all, rather than one with a leading underscore.
    // With the prefix "GAME", the name "LOG" gives "GAME_LOG".
    if (prefix.empty()) return {};
    std::string variable = prefix;
    variable.push_back('_');
    variable.append(name);
    return variable;
}

const char* Application::IdentityEnv(std::string_view name) {
    const std::string variable = IdentityEnvName(name);
    // The pointer belongs to the environment and may go stale when a variable is changed; copy the
    // text to keep it.
    return variable.empty() ? nullptr : std::getenv(variable.c_str());
}

std::string Application::TextFont() {
    const std::vector<std::string>& fonts = Identity().fonts;
    // The list is in order of preference, and the first font present wins. The disk is checked on
    // each call, and an empty list ends in the error below.
    for (const std::string& path : fonts) {
        if (FileExists(path)) return path;
    }
    Debug::LogErrorf("none of the %zu text fonts %s names is installed", fonts.size(),
                     Identity().name.c_str());
    return {};
}

std::string_view Application::Identifier() {
    return Identity().identifier;
}
std::string_view Application::Version() {
    return kVersion;
}

void Application::Quit() {
    // Only records the wish; the program ends when whoever polls QuitRequested acts on it, and
    // until then CancelQuit can withdraw it.
    State().quit = true;
}
bool Application::QuitRequested() {
    return State().quit;
}
void Application::CancelQuit() {
    State().quit = false;
}

bool Application::OpenURL(std::string_view url, std::shared_ptr<UrlHandlerStatus>* handler) {
    // Cleared first, so the caller holds a status only if xdg-open was really started; after a
    // refusal or with a custom opener it stays null.
    if (handler) handler->reset();
    if (HasControlCharacters(url)) {
        Debug::LogWarning("refused to open an address containing control characters");
        return false;
    }
    if (!HasAllowedScheme(url)) {
        Debug::LogWarningf("refused to open \"%.*s\": only http, https and mailto addresses",
                           static_cast<int>(url.size()), url.data());
        return false;
    }
    // Comes after both checks, so a replacement opener sees only addresses that passed them.
    if (State().urlOpener) return State().urlOpener(url);
    std::string program = "xdg-open";
    std::string arg(url);
    // The address is an argument of its own and no shell is involved, so characters such as & and
    // ; need no quoting.
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, which is why the message
    // uses rc.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogWarningf("could not start xdg-open to open an address: %s", std::strerror(rc));
        return false;
    }
    auto status = std::make_shared<UrlHandlerStatus>();
    if (handler) *handler = status;
    ReapInBackground(pid, std::move(status));
    return true;
}

void Application::SetUrlOpener(std::function<bool(std::string_view)> opener) {
    State().urlOpener = std::move(opener);
}

int Application::SystemLanguage() {
    AppState& s = State();
    if (s.languageOverride) return *s.languageOverride;
    std::string locale;
    // The first variable that is not empty decides, even if its language turns out to be unknown:
    // LC_ALL outranks LC_MESSAGES, which outranks LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Getenv(name);
        if (!locale.empty()) break;
    }
    // The LANGUAGE list counts only when a real locale is set, as in gettext. From "xx:de_AT:en"
    // the unknown "xx" is skipped and German is returned; if no entry is known, the locale itself
    // decides.
    if (!IsNeutralLocale(locale)) {
        std::string list = Getenv("LANGUAGE");
        std::string_view rest = list;
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            int lang = LanguageFromLocale(rest.substr(0, colon));
            if (lang != static_cast<int>(SystemLanguage::Unknown)) return lang;
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    return LanguageFromLocale(locale);
}

void Application::SetSystemLanguageOverride(std::optional<int> language) {
    if (language && (*language < 0 || *language >= kSystemLanguageCount)) {
        Debug::LogWarningf("language number %d does not exist; using Unknown", *language);
        language = static_cast<int>(engine::SystemLanguage::Unknown);
    }
    State().languageOverride = language;
}

bool AtomicWriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    // The temporary file sits beside the target because rename cannot cross file systems. mkostemp
    // replaces the six X characters in this string, so temp afterwards holds the real name.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Debug::LogErrorf("cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat old {};
    // mkostemp creates the file for its owner alone, so the mode must be set explicitly. The mask
    // drops the file type bits: 0100600 becomes 0600.
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The contents must be on disk before the rename below, or a crash could leave the final name
    // on an incomplete file. The chain stops at its first failure, so errno describes that step.
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int savedErrno = errno;
    // close can report a late write error, so it counts as a failure. An earlier error keeps its
    // own errno, which this call may have overwritten.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Debug::LogErrorf("cannot write \"%s\": %s; the previous file is kept", path.c_str(),
                         std::strerror(savedErrno));
        return false;
    }
    // The rename itself must reach the disk too, or a power cut could bring the old name back.
    int dir = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the folder does not fail the save, since the new file is already in place
    // under its name.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AtomicWriteFile(const std::string& path, std::string_view text) {
    // Writes exactly the characters of the view, with no terminating NUL and no line-ending
    // conversion.
    return AtomicWriteFile(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Call it only while no AtomicWriteFile is at work in this folder: a temporary file still in use
// has the same kind of name and would be removed.
int RemoveStaleTemporaryFiles(const std::string& folder) {
    // The name AtomicWriteFile gives: the file's own name, ".tmp-" and mkostemp's six
    // characters.
    static constexpr std::string_view kMark = ".tmp-";
    constexpr std::size_t kRandom = 6;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    int removed = 0;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= kMark.size() + kRandom) continue;
        // For "save.dat.tmp-a1B2c3", 19 characters long, this is 19 - 6 - 5 = 8, where the mark
        // must start. Names of 11 characters or fewer were skipped above, as nothing would remain
        // for the file's own name.
        const std::size_t at = name.size() - kRandom - kMark.size();
        if (name.compare(at, kMark.size(), kMark) != 0) continue;
        std::error_code kind;
        // Looks at the entry itself, not a link's target; unlink then removes the link and leaves
        // its target alone. Folders are left as they are.
        const fs::file_status st = entry.symlink_status(kind);
        if (kind || !(fs::is_regular_file(st) || fs::is_symlink(st))) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    if (removed > 0) {
        Debug::Logf("removed %d temporary file%s left in \"%s\" by interrupted saves", removed,
                    removed == 1 ? "" : "s", folder.c_str());
    }
    return removed;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes) {
    // Non-blocking so that a FIFO in the way cannot hang the game; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // A missing file is an ordinary answer and is not logged; other failures are.
        if (errno != ENOENT) {
            Debug::LogWarningf("cannot read \"%s\": %s", path.c_str(), std::strerror(errno));
        }
        return std::nullopt;
    }
    struct stat st {};
    // Checked on the open descriptor, so the answer concerns the very file that is read below,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Debug::LogWarningf("cannot read \"%s\": not a regular file", path.c_str());
        ::close(fd);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        Debug::LogWarningf("refused to read \"%s\": %jd bytes, more than the %zu allowed",
                           path.c_str(), static_cast<std::intmax_t>(st.st_size), maxBytes);
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    // A file that grows while being read is still held to the limit: read one byte past it.
    std::uint8_t probe = 0;
    for (;;) {
        // Once the expected bytes are in, the probe looks for the end of the file. With a limit of
        // 100, a 100-byte file passes because the probe reads nothing; a 101st byte is refused.
        ssize_t n = done < data.size() ? ::read(fd, data.data() + done, data.size() - done)
                                       : ::read(fd, &probe, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            Debug::LogWarningf("cannot read \"%s\": %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (done == data.size()) {
            if (data.size() >= maxBytes) {
                Debug::LogWarningf("refused to read \"%s\": it grew past the %zu bytes allowed",
                                   path.c_str(), maxBytes);
                ::close(fd);
                return std::nullopt;
            }
            // Growth within the limit is taken one byte at a time. This also reads files that
            // report a size of 0 yet have contents, as many under /proc do.
            data.push_back(probe);
            ++done;
            continue;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A file that shrank while being read ends early; this drops the unfilled zero bytes.
    data.resize(done);
    return data;
}

// Follows links: a link to a regular file counts, a dangling one does not.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Does not follow links, so a dangling link counts as an entry here although FileExists says no.
bool EntryExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // Success is judged by the result, so a folder that already existed, or that another process
    // made at the same moment, is fine.
    if (DirectoryExists(path)) return true;
    Debug::LogErrorf("cannot create the folder \"%s\": %s", path.c_str(),
                     ec ? ec.message().c_str() : "a file is in the way");
    return false;
}

// Returns the base joined with the cleaned relative path, not the resolved form, or nothing after
// logging why. The file need not exist yet, so it also serves paths about to be written.
std::optional<std::string> ResolveInside(const std::string& base, std::string_view relative) {
    auto refuse = [&](const char* why) {
        Debug::LogWarningf("refused the path \"%.*s\": %s", static_cast<int>(relative.size()),
                           relative.data(), why);
        return std::optional<std::string>();
    };
    if (relative.find('\0') != std::string_view::npos) return refuse("it contains a NUL byte");
    if (!relative.empty() && relative.front() == '/') return refuse("it is absolute");
    std::string joined = base.empty() ? std::string(".") : base;
    while (joined.size() > 1 && joined.back() == '/') joined.pop_back();
    bool any = false;
    std::string_view rest = relative;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Skips doubled slashes and "." parts: base "mods/" with "a//./b.txt" gives
        // "mods/a/b.txt".
        if (part.empty() || part == ".") continue;
        // Refused wherever it appears, even in "a/../b", which would stay inside.
        if (part == "..") return refuse("it climbs out with \"..\"");
        if (joined.back() != '/') joined.push_back('/');
        joined.append(part);
        any = true;
    }
    if (!any) return refuse("it names no file");
    // Symlinks in the part that exists could point anywhere; compare the resolved forms.
    std::error_code ec1, ec2;
    fs::path realBase = fs::weakly_canonical(fs::path(base.empty() ? "." : base), ec1);
    fs::path realPath = fs::weakly_canonical(joined, ec2);
    if (ec1 || ec2) return refuse("it cannot be resolved");
    auto parts = [](const fs::path& path) {
        std::vector<std::string> out;
        for (const fs::path& part : path) {
            if (!part.empty()) out.push_back(part.string());  // skip the trailing-slash element
        }
        return out;
    };
    std::vector<std::string> baseParts = parts(realBase), pathParts = parts(realPath);
    // Compared part by part, because as plain text "/data/mods-old" would seem to lie in
    // "/data/mods". Equal lengths are refused too: the path must name something below the base,
    // not the base itself.
    if (pathParts.size() <= baseParts.size() ||
        !std::equal(baseParts.begin(), baseParts.end(), pathParts.begin())) {
        return refuse("a symlink leads outside its folder");
    }
    return joined;
}

}  // namespace engine
