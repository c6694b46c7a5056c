/*
 * Checks Application's identity, data folders, quit flag, address opening and language lookup,
 * then the file helpers, against real environment variables, temporary folders and a child
 * process. Much of that state belongs to the whole process, so guards such as ScopedEnv and
 * ScopedIdentity save it when a test changes it and put it back on destruction. They unwind in
 * reverse order of declaration, which lets a test nest them. Overrides without a guard are cleared
 * by hand, with an empty string, an empty function or std::nullopt, before the test ends. Many
 * failure cases run under a LogCapture, so the refusal and its message are checked together.
 */
#include "engine/base/app.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    // mkdtemp swaps the six X's for a unique suffix inside the buffer it is given, so the pattern
    // must be a writable string and holds the real path only after the call. EXPECT is used
    // because gtest's ASSERT macros cannot return from a constructor.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tundrix-app-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        // remove_all deletes symbolic links themselves and does not follow them, so a link to
        // another folder leaves that folder's content alone.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // A copy would be a second owner, and the first destructor to run would delete the folder
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Joins text and creates nothing; the name may hold slashes, as in "a/b/c".
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Sets (or with std::nullopt unsets) environment variables for one scope.
class ScopedEnv {
  public:
    // The old value is recorded only at the first Set for a name. A test can then change one
    // variable several times, as with XDG_DATA_HOME going from absolute to relative to unset, and
    // still get back the value from before the guard.
    void Set(const char* name, std::optional<std::string> value) {
        if (std::none_of(saved_.begin(), saved_.end(),
                         [&](const auto& s) { return s.first == name; })) {
            const char* old = std::getenv(name);
            // The value is copied at once because a later setenv or unsetenv may invalidate the
            // pointer getenv returned. A variable that did not exist is kept as std::nullopt,
            // apart from one that was set but empty.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Variables that were absent are unset again instead of being set to an empty string, since
    // code under test may tell the two apart.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Makes writes that grow a file past `bytes` fail (EFBIG), like a full disk, for one scope.
class FileSizeLimit {
  public:
    // By default SIGXFSZ kills the process when a write passes the limit; ignoring it turns that
    // into a failed write. The signal is therefore ignored before the limit drops. Only the soft
    // limit is lowered, because an unprivileged process could not raise the hard one again. The
    // limit covers the whole process, so keep the scope short.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        // The limit goes back first, so no write can meet the low limit once the old signal
        // handler is in force.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// A file that cannot be opened gives an empty string, the same as an empty file. WaitForRecord
// counts on this while the record does not exist yet.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const std::string& path, std::string_view text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so callers can read it back straight away. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// Directory order is unspecified, so the names are sorted before tests compare them with a fixed
// list. Names starting with a dot are listed too, so a leftover temporary file shows up whatever
// it is called.
std::vector<std::string> Listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// ---------------------------------------------------------------- folders and identity

namespace {

// Runs a test as another program, then gives the test program its own identity back.
class ScopedIdentity {
  public:
    // The current identity is copied in the initialiser, before the body replaces it. Guards can
    // be nested: the inner one puts back the outer program's identity, the outer one the test
    // program's.
    explicit ScopedIdentity(AppIdentity identity) : saved_(Application::Identity()) {
        Application::SetIdentity(std::move(identity));
    }
    ~ScopedIdentity() { Application::SetIdentity(saved_); }
    ScopedIdentity(const ScopedIdentity&) = delete;
    ScopedIdentity& operator=(const ScopedIdentity&) = delete;

  private:
    AppIdentity saved_;
};

// The name, folder, log tag and prefix all differ, if only by case, so a test that finds one of
// them used in place of another fails.
AppIdentity Snowfield() {
    AppIdentity id;
    id.name = "Snowfield";
    id.folder = "snowfield";
    id.logTag = "snow";
    id.identifier = "org.example.snowfield";
    id.environmentPrefix = "SNOWFIELD";
    return id;
}

}  // namespace

// The folder, identifier, log tag and variables are the program's, not the engine's.
TEST(App, PersistentDataPathFollowsXdgRulesWithTheProgramsFolder) {
    ScopedEnv env;
    ScopedIdentity program(Snowfield());
    // An empty path removes the override, so the checks below see the path worked out from the
    // environment.
    Application::SetPersistentDataPath("");
    env.Set("HOME", "/home/player");
    env.Set("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(Application::PersistentDataPath(), "/data/xdg/snowfield");
    env.Set("XDG_DATA_HOME", "relative/xdg");  // ignored: must be absolute
    EXPECT_EQ(Application::PersistentDataPath(), "/home/player/.local/share/snowfield");
    env.Set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(Application::PersistentDataPath(), "/home/player/.local/share/snowfield");

    Application::SetPersistentDataPath("/run/game-home");
    EXPECT_EQ(Application::PersistentDataPath(), "/run/game-home");
    Application::SetPersistentDataPath("");
    EXPECT_EQ(Application::PersistentDataPath(), "/home/player/.local/share/snowfield");

    // With HOME gone and XDG_DATA_HOME already unset, no base folder is left. The path then
    // becomes relative to the working folder, and the log has to name the missing variable.
    LogCapture log;
    env.Set("HOME", std::nullopt);
    EXPECT_EQ(Application::PersistentDataPath(), "./snowfield");
    EXPECT_TRUE(log.Contains("HOME"));
}

TEST(App, IdentityNamesTheIdentifierTheLogTagAndTheVariables) {
    ScopedEnv env;
    ScopedIdentity program(Snowfield());
    EXPECT_EQ(Application::Identifier(), "org.example.snowfield");

    env.Set("SNOWFIELD_RENDERER", "software");
    // The name looked up is the prefix, an underscore and the argument: SNOWFIELD + _ + RENDERER.
    // An unset variable gives a null pointer, not an empty string, so callers must check before
    // use.
    const char* renderer = Application::IdentityEnv("RENDERER");
    ASSERT_NE(renderer, nullptr);
    EXPECT_STREQ(renderer, "software");
    env.Set("SNOWFIELD_RENDERER", std::nullopt);
    EXPECT_EQ(Application::IdentityEnv("RENDERER"), nullptr);

    // Capturing has to start before the line is logged, and fetching the text ends the capture,
    // which is why the untagged case below starts a new one.
    testing::internal::CaptureStderr();
    Debug::LogWarning("a line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[snow] warning: a line\n");

    // A program without a prefix reads no variable, and without a tag logs bare lines.
    AppIdentity bare = Snowfield();
    bare.environmentPrefix.clear();
    bare.logTag.clear();
    ScopedIdentity plain(bare);
    // This is the name that plain joining would produce from an empty prefix. Setting it shows
    // that an empty prefix turns the lookup off altogether instead of reading "_RENDERER".
    env.Set("_RENDERER", "software");
    EXPECT_EQ(Application::IdentityEnv("RENDERER"), nullptr);
    testing::internal::CaptureStderr();
    Debug::LogError("another");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error: another\n");
}

TEST(App, TheTextFontIsTheFirstOfTheIdentitysFontsThatIsInstalled) {
    TempDir dir;
    const std::string second = dir.Path() + "/Second.ttf";
    std::ofstream(second) << "a font";
    AppIdentity id = Snowfield();
    // The candidates are tried in order: the first does not exist, the second is a folder, the
    // third is a regular file and wins. Its content is only the text "a font", so the choice rests
    // on the file being there and not on its being a readable font.
    id.fonts = {dir.Path() + "/Missing.ttf", dir.Path(), second, dir.Path() + "/Third.ttf"};
    ScopedIdentity program(id);
    EXPECT_EQ(Application::TextFont(), second) << "a missing file and a folder are passed over";

    AppIdentity none = Snowfield();
    // With no candidate installed the result is an empty string, and the log names the program
    // whose list came up empty.
    none.fonts = {dir.Path() + "/Missing.ttf"};
    ScopedIdentity without(none);
    LogCapture log;
    EXPECT_EQ(Application::TextFont(), "");
    EXPECT_TRUE(log.Contains("Snowfield")) << log.Text();
}

TEST(App, DataPathOverrideAndQuit) {
    Application::SetDataPath("/opt/levels");
    EXPECT_EQ(Application::DataPath(), "/opt/levels");
    // Clearing the override goes back to a folder the application finds for itself. It depends on
    // where the tests run, so only its being non-empty and different from the override is checked.
    Application::SetDataPath("");
    const std::string found = Application::DataPath();
    EXPECT_FALSE(found.empty());
    EXPECT_NE(found, "/opt/levels");
    EXPECT_FALSE(Application::Version().empty());

    // The quit flag is shared by the whole process: this expects earlier tests to have left it
    // clear, and CancelQuit below leaves it clear for later ones.
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    Application::CancelQuit();
    EXPECT_FALSE(Application::QuitRequested());
}

// ---------------------------------------------------------------- opening addresses

namespace {

// A stand-in xdg-open, alone on PATH, that writes its argument count and arguments to the
// file named by STUB_RECORD. The real one would start a browser.
class XdgOpenStub {
  public:
    // The script must exist and be executable before anything is opened, and a file written
    // through a stream has no execute permission, hence the chmod. PATH then holds this folder
    // alone. The script still runs because its interpreter is given by absolute path and it uses
    // nothing but shell built-ins. It learns where to write from STUB_RECORD, which it inherits
    // through the environment.
    XdgOpenStub() {
        const std::string script = dir_ / "xdg-open";
        WriteText(script,
                  "#!/bin/sh\n"
                  "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done;"
                  " printf 'END\\n'; } > \"$STUB_RECORD\"\n");
        chmod(script.c_str(), 0755);
        env_.Set("PATH", dir_.Path());
        env_.Set("STUB_RECORD", Record());
    }
    std::string Record() const { return dir_ / "record"; }
    const TempDir& Dir() const { return dir_; }

    // The record of the last run, once the stub has finished writing it.
    std::string WaitForRecord() const {
        // The handler runs as a separate process, so its record may be absent or half written when
        // OpenURL returns. The loop polls until the closing END line appears. After ten seconds it
        // returns a text that matches no expected record, so the comparison fails instead of
        // hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            std::string text = Slurp(Record());
            // The size is tested first because subtracting 4 from a shorter length would wrap
            // round to a huge position and make compare throw.
            if (text.size() >= 4 && text.compare(text.size() - 4, 4, "END\n") == 0) return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return "timed out";
    }

  private:
    // Declared before env_, so it is destroyed after it: PATH is restored first, and then the
    // folder it pointed to is removed.
    TempDir dir_;
    ScopedEnv env_;
};

}  // namespace

TEST(App, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    XdgOpenStub stub;
    // Were the address ever handed to a shell, these substitutions would create the files
    // (with shell built-ins only: nothing else is on PATH).
    const std::string first = stub.Dir() / "pwned", second = stub.Dir() / "pwned2";
    // Mixes a space, an ampersand, both kinds of command substitution, a pipe, quotes and a
    // semicolon. The record must start with 1, since word splitting at the space would raise the
    // argument count, and the bracketed text must equal the address byte for byte.
    const std::string url =
        "https://example.org/a b?q=1&r=$(: > " + first + ");`: > " + second + "`|x'\";y";
    ASSERT_TRUE(Application::OpenURL(url));
    EXPECT_EQ(stub.WaitForRecord(), "1\n[" + url + "]\nEND\n");
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));

    // These cover the edges of what is accepted: an upper-case scheme, a one-letter host, mailto
    // without slashes, and non-ASCII UTF-8 text.
    for (const char* ok : {"HTTP://EXAMPLE.ORG/", "http://x", "mailto:player@example.org",
                           "https://example.org/caf\xc3\xa9"}) {
        // Without this, WaitForRecord would find the finished record of the previous address and
        // return it at once.
        fs::remove(stub.Record());
        EXPECT_TRUE(Application::OpenURL(ok)) << ok;
        EXPECT_EQ(stub.WaitForRecord(), std::string("1\n[") + ok + "]\nEND\n");
    }
}

// A replaced handler (the headless runner's) gets only what passed the checks, and the
// desktop's handler comes back when it is removed.
TEST(App, AReplacedUrlOpenerSeesOnlyCheckedAddresses) {
    XdgOpenStub stub;
    std::vector<std::string> seen;
    // The opener holds a reference to the local vector, so it has to be removed before this test
    // returns. Its return value is what OpenURL reports to the caller.
    Application::SetUrlOpener([&seen](std::string_view url) {
        seen.emplace_back(url);
        return true;
    });
    EXPECT_TRUE(Application::OpenURL("https://example.org/a"));
    {
        LogCapture log;
        // The file scheme is refused before the opener is called, which is why only the first
        // address ends up in the list.
        EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    }
    Application::SetUrlOpener({});
    EXPECT_EQ(seen, std::vector<std::string>{"https://example.org/a"});
    // There is no event to wait for when nothing should happen, so this gives a wrongly started
    // stub some time to write its record before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(stub.Record())) << "the desktop's handler was not started";
    EXPECT_TRUE(Application::OpenURL("https://example.org/b"));
    EXPECT_EQ(stub.WaitForRecord(), "1\n[https://example.org/b]\nEND\n");
}

TEST(App, OpenUrlRefusesOtherSchemesAndControlCharacters) {
    XdgOpenStub stub;
    // Held as std::string so that the last entry keeps its embedded NUL. Its length is given
    // explicitly: 20 characters up to the slash, the NUL and the 4 of "tail" make 25. From a plain
    // literal the string would end at the NUL and become an acceptable address.
    const std::string refused[] = {
        "",
        "ftp://example.org",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "market://details?id=x",
        "-https://example.org",
        " https://example.org",
        "http://",
        "https:",
        "https://example.org/\nsecond line",
        "https://example.org/\t",
        "https://example.org/\x7f",
        "https://example.org/\x1b[2J",
        "https://example.org/\xc2\x85next",  // a C1 control in UTF-8
        std::string("https://example.org/\0tail", 25),
    };
    for (const std::string& url : refused) {
        LogCapture log;
        EXPECT_FALSE(Application::OpenURL(url)) << url;
        EXPECT_GE(log.Lines(), 1) << url;
    }
    // One wait after the loop serves all the addresses, since a stub started for any of them would
    // write the same record file.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(stub.Record()));
}

TEST(App, OpenUrlWithoutAHandlerFails) {
    TempDir empty;
    ScopedEnv env;
    // PATH names an empty folder, so xdg-open cannot be found. The failure to start must reach the
    // caller as false, with the missing program named in the log.
    env.Set("PATH", empty.Path());
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.org"));
    EXPECT_TRUE(log.Contains("xdg-open"));
}

// ---------------------------------------------------------------- language

TEST(SystemLanguage, LocaleStringsMapToLanguageNumbers) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    };
    // The rows show that the codeset after a dot and the modifier after @ do not change the
    // result, that - and _ both separate the parts, and that case does not matter. Old and new
    // codes such as iw and he share a language. For Chinese the script or region decides, and a
    // bare zh stays the general Chinese.
    const Case cases[] = {
        {"ru_RU.UTF-8", SystemLanguage::Russian},
        {"pt_BR", SystemLanguage::Portuguese},
        {"pt_PT.UTF-8", SystemLanguage::Portuguese},
        {"zh_CN", SystemLanguage::ChineseSimplified},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},  // the script outranks the region
        {"zh", SystemLanguage::Chinese},
        {"sr", SystemLanguage::SerboCroatian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hr_HR", SystemLanguage::SerboCroatian},
        {"bs_BA", SystemLanguage::SerboCroatian},
        {"nb", SystemLanguage::Norwegian},
        {"nn_NO", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},
        {"en_US.UTF-8", SystemLanguage::English},
        {"EN_gb", SystemLanguage::English},
        {"de_DE@euro", SystemLanguage::German},
        {"fr-CA", SystemLanguage::French},
        {"iw_IL", SystemLanguage::Hebrew},
        {"he", SystemLanguage::Hebrew},
        {"in_ID", SystemLanguage::Indonesian},
        {"uk_UA.KOI8-U", SystemLanguage::Ukrainian},
        {"eu_ES", SystemLanguage::Basque},
        {"fo_FO", SystemLanguage::Faroese},
        {"vi_VN", SystemLanguage::Vietnamese},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"garbage", SystemLanguage::Unknown},
        {"x", SystemLanguage::Unknown},
        {"12_34", SystemLanguage::Unknown},
        {"tlh_KX", SystemLanguage::Unknown},  // a language outside the table
        {"_RU", SystemLanguage::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageFromLocale(c.locale), static_cast<int>(c.expected)) << c.locale;
    }
    // The numbers are part of the contract, so they are written out. 42 is Unknown's own number,
    // while -1 and 43 name no language and must give the same text instead of failing.
    EXPECT_EQ(SystemLanguageName(30), "Russian");
    EXPECT_EQ(SystemLanguageName(40), "ChineseSimplified");
    EXPECT_EQ(SystemLanguageName(42), "Unknown");
    EXPECT_EQ(SystemLanguageName(-1), "Unknown");
    EXPECT_EQ(SystemLanguageName(43), "Unknown");
}

TEST(SystemLanguage, EnvironmentPrecedence) {
    using L = SystemLanguage;
    // A null pointer means the variable is unset; an empty string means it is set but empty.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
        L expected;
    };
    // The first non-empty value of LC_ALL, LC_MESSAGES and LANG gives the locale. LANGUAGE, a
    // colon-separated list, can then override it: in "xx:pt_BR:en" the unknown xx is skipped and
    // pt_BR wins before en is reached. With no locale set at all, LANGUAGE is ignored just as it
    // is under C.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", nullptr, L::German},
        {nullptr, "fr_FR", "de_DE", nullptr, L::French},
        {"ru_RU", "fr_FR", "de_DE", nullptr, L::Russian},
        {"", nullptr, "it_IT", nullptr, L::Italian},  // empty counts as unset
        {nullptr, nullptr, "de_DE", "xx:pt_BR:en", L::Portuguese},
        {nullptr, nullptr, "de_DE", "tlh", L::German},  // nothing usable in the list
        {nullptr, nullptr, "C", "pt_BR", L::Unknown},   // gettext ignores LANGUAGE under C
        {"POSIX", nullptr, "de_DE", "pt_BR", L::Unknown},
        {nullptr, nullptr, nullptr, "pt_BR", L::Unknown},
        {nullptr, nullptr, nullptr, nullptr, L::Unknown},
    };
    for (const Case& c : cases) {
        // Created anew for each case, and all four variables are set or unset every time, so
        // neither the previous row nor the locale of the machine affects the result.
        ScopedEnv env;
        auto opt = [](const char* v) {
            return v ? std::optional<std::string>(v) : std::optional<std::string>();
        };
        env.Set("LC_ALL", opt(c.lcAll));
        env.Set("LC_MESSAGES", opt(c.lcMessages));
        env.Set("LANG", opt(c.lang));
        env.Set("LANGUAGE", opt(c.language));
        EXPECT_EQ(Application::SystemLanguage(), static_cast<int>(c.expected))
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-") << " " << (c.language ? c.language : "-");
    }
}

TEST(SystemLanguage, OverrideWinsAndRefusesUnknownNumbers) {
    ScopedEnv env;
    env.Set("LC_ALL", "ru_RU.UTF-8");
    Application::SetSystemLanguageOverride(static_cast<int>(SystemLanguage::Japanese));
    EXPECT_EQ(Application::SystemLanguage(), 22);
    {
        LogCapture log;
        // A number outside the table does not leave the earlier Japanese override standing, nor
        // does it fall back to the environment's Russian: the language becomes Unknown, 42, and
        // the log names the rejected number.
        Application::SetSystemLanguageOverride(99);
        EXPECT_EQ(Application::SystemLanguage(), 42);
        EXPECT_TRUE(log.Contains("99"));
    }
    // std::nullopt removes the override, which would otherwise last into later tests, and the
    // environment decides again.
    Application::SetSystemLanguageOverride(std::nullopt);
    EXPECT_EQ(Application::SystemLanguage(), 30);
}

// ---------------------------------------------------------------- files

TEST(Files, AtomicWriteReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const std::string path = dir / "save.bin";
    ASSERT_TRUE(AtomicWriteFile(path, Bytes("first")));
    EXPECT_EQ(Slurp(path), "first");
    // Replacing a file by renaming a new one over it would give it the new file's mode. Narrowing
    // the permissions here makes the check below show that the old mode is carried over.
    chmod(path.c_str(), 0600);
    // The zeros, 255 and newline byte would expose any handling of the content as text or as a
    // NUL-terminated string.
    const std::vector<std::uint8_t> binary = {0, 1, 2, 255, 0, 10};
    ASSERT_TRUE(AtomicWriteFile(path, binary));
    EXPECT_EQ(ReadFile(path, 100), binary);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Writing nothing must still leave a file, now empty. Reading it with a limit of 0 succeeds,
    // because zero bytes do not exceed the limit.
    ASSERT_TRUE(AtomicWriteFile(path, std::string_view()));
    EXPECT_EQ(ReadFile(path, 0), std::vector<std::uint8_t>());
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"save.bin"});  // no temporaries
}

TEST(Files, FailedWriteKeepsThePreviousFile) {
    TempDir dir;
    const std::string path = dir / "save.bin";
    ASSERT_TRUE(AtomicWriteFile(path, Bytes("precious")));
    {
        // The disk fills up halfway through the new content.
        std::vector<std::uint8_t> big(64 * 1024, 'x');
        LogCapture log;
        bool ok = true;
        {
            // The limit of 4096 bytes lies well inside the 65536 to be written, so the write fails
            // partway. The result is stored and checked after this scope, when output by the test
            // itself is no longer limited.
            FileSizeLimit limit(4096);
            ok = AtomicWriteFile(path, big);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.Contains("previous file is kept"));
    }
    EXPECT_EQ(Slurp(path), "precious");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"save.bin"});

    // The target is a folder: the rename fails, nothing is left behind.
    fs::create_directory(dir / "folder");
    {
        LogCapture log;
        EXPECT_FALSE(AtomicWriteFile(dir / "folder", Bytes("x")));
        EXPECT_GE(log.Lines(), 1);
    }
    EXPECT_TRUE(DirectoryExists(dir / "folder"));
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"folder", "save.bin"}));

    LogCapture log;
    // The parent folder is not created on demand: the write fails and the log gives the path.
    EXPECT_FALSE(AtomicWriteFile(dir / "missing/save.bin", Bytes("x")));
    EXPECT_TRUE(log.Contains("missing/save.bin"));
}

TEST(Files, ReadFileLimitsAndRefusals) {
    TempDir dir;
    const std::string path = dir / "level.txt";
    WriteText(path, "0123456789");
    // The limit is inclusive: ten bytes pass a limit of 10, while a limit of 9 refuses the whole
    // file instead of returning its first nine bytes.
    EXPECT_EQ(ReadFile(path, 10), Bytes("0123456789"));
    {
        LogCapture log;
        EXPECT_EQ(ReadFile(path, 9), std::nullopt);
        EXPECT_TRUE(log.Contains("more than the 9 allowed"));
    }
    WriteText(dir / "empty", "");
    EXPECT_EQ(ReadFile(dir / "empty", 0), std::vector<std::uint8_t>());
    {
        LogCapture log;
        EXPECT_EQ(ReadFile(dir / "absent", 100), std::nullopt);
        EXPECT_EQ(log.Lines(), 0);  // absence is the caller's call to report
    }
    {
        LogCapture log;
        EXPECT_EQ(ReadFile(dir.Path(), 100), std::nullopt);
        EXPECT_TRUE(log.Contains("not a regular file"));
    }
    // A FIFO nobody writes to must not hang the reader.
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    LogCapture log;
    EXPECT_EQ(ReadFile(fifo, 100), std::nullopt);
    EXPECT_TRUE(log.Contains("not a regular file"));
}

TEST(Files, ExistenceAndFolderCreation) {
    TempDir dir;
    const std::string nested = dir / "a/b/c";
    EXPECT_FALSE(DirectoryExists(nested));
    EXPECT_TRUE(CreateDirectories(nested));
    EXPECT_TRUE(DirectoryExists(nested));
    EXPECT_TRUE(CreateDirectories(nested));  // already there
    EXPECT_FALSE(FileExists(nested));

    WriteText(dir / "file", "x");
    EXPECT_TRUE(FileExists(dir / "file"));
    EXPECT_FALSE(DirectoryExists(dir / "file"));
    fs::create_symlink(dir / "file", dir / "link");
    // The check follows the link to its target, a regular file, so the link counts as a file too.
    EXPECT_TRUE(FileExists(dir / "link"));

    LogCapture log;
    // A regular file stands where a parent folder is needed, so the path cannot be created.
    EXPECT_FALSE(CreateDirectories(dir / "file/sub"));
    EXPECT_TRUE(log.Contains("file/sub"));
    EXPECT_FALSE(CreateDirectories(""));
}

TEST(Files, ResolveInsideKeepsPathsInTheirFolder) {
    TempDir root;
    const std::string base = root / "data";
    // A separate folder, not below root, so that the link named escape really leads out of base
    // while alias stays in it.
    TempDir outside;
    fs::create_directories(base + "/levels");
    WriteText(base + "/levels/1.txt", "level");
    WriteText(outside / "secret", "secret");
    fs::create_directory_symlink(outside.Path(), base + "/escape");
    fs::create_directory_symlink(base + "/levels", base + "/alias");

    struct Case {
        const char* relative;
        const char* expected;  // relative to base, or nullptr for a refusal
    };
    // Any .. is refused, even in "../data/levels/1.txt", which would lead back inside, and so is
    // every spelling of the base folder itself. Links are followed for the check, also when the
    // file beyond them does not exist, as in escape/not-there.
    const Case cases[] = {
        {"levels/1.txt", "/levels/1.txt"},
        {"./levels//1.txt", "/levels/1.txt"},
        {"levels/new/2.txt", "/levels/new/2.txt"},  // need not exist yet
        {"alias/1.txt", "/alias/1.txt"},            // a symlink that stays inside
        {"/etc/passwd", nullptr},
        {"../data/levels/1.txt", nullptr},
        {"levels/../../x", nullptr},
        {"levels/..", nullptr},
        {"..", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"escape/secret", nullptr},
        {"escape", nullptr},
        {"escape/not-there", nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto got = ResolveInside(base, c.relative);
        if (c.expected) {
            // The result is the tidied path with "." and doubled slashes removed, but links keep
            // their own name: alias/1.txt is not rewritten to levels/1.txt. Accepted paths log
            // nothing.
            EXPECT_EQ(got, base + c.expected) << c.relative;
            EXPECT_EQ(log.Lines(), 0) << c.relative;
        } else {
            EXPECT_EQ(got, std::nullopt) << c.relative;
            EXPECT_GE(log.Lines(), 1) << c.relative;
        }
    }
    EXPECT_EQ(ResolveInside(base + "/", "levels/1.txt"), base + "/levels/1.txt");
    // The count of 21 covers 12 characters, the NUL and the 8 after it. Without it the view would
    // stop at the NUL and look like the valid levels/1.txt.
    EXPECT_EQ(ResolveInside(base, std::string_view("levels/1.txt\0/../../x", 21)), std::nullopt);
    EXPECT_EQ(Slurp(*ResolveInside(base, "alias/1.txt")), "level");
}
