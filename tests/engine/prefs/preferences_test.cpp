#include "engine/prefs/preferences.h"

#include "engine/base/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "tundrix-prefs-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Makes writes that grow a file past `bytes` fail, the way a full disk does, for one scope.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Files in `dir` whose name starts with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Overwrites `length` bytes at `offset` with a repeating pattern.
void Scribble(const std::string& path, off_t offset, std::size_t length) {
    int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    std::vector<char> junk(length);
    for (std::size_t i = 0; i < length; ++i) junk[i] = static_cast<char>(0xA5 ^ (i * 7));
    ASSERT_EQ(pwrite(fd, junk.data(), junk.size(), offset), static_cast<ssize_t>(length));
    close(fd);
}

// A database spanning many pages (a root page over several leaves).
void FillWithManyKeys(Preferences& p, int count) {
    for (int i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "key%04d", i);
        p.SetString(key, std::string(200, static_cast<char>('a' + i % 26)));
    }
}

// A second, independent connection for checking what is really on disk.
class RawDb {
  public:
    explicit RawDb(const std::string& path) {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // The value under `key` as text, or "<none>".
    std::string Value(const std::string& key) {
        sqlite3_stmt* s = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db_, "SELECT value FROM prefs WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            }
        }
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

class PreferencesTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string path = dir / "profile/prefs.db";  // the folder does not exist yet
};

}  // namespace

TEST_F(PreferencesTest, RoundTripsAndDefaults) {
    Preferences p(path);
    EXPECT_EQ(Preferences::Current(), &p);
    EXPECT_FALSE(p.InMemory());
    EXPECT_TRUE(fs::exists(path));

    EXPECT_EQ(p.GetInt("missing", 17), 17);
    EXPECT_EQ(p.GetString("missing", "fallback"), "fallback");
    EXPECT_FALSE(p.HasKey("missing"));

    for (int v : {0, 1, -1, INT_MAX, INT_MIN, 123456789}) {
        p.SetInt("n", v);
        EXPECT_EQ(p.GetInt("n", 99), v);
    }
    const std::string texts[] = {
        "", "plain", "ünïcødé ✓", std::string("nul\0inside", 10), std::string(100000, 'z'), "12"};
    for (const std::string& t : texts) {
        p.SetString("s", t);
        EXPECT_EQ(p.GetString("s", "default"), t);
    }
    // Keys are exact: case, spaces and an empty key are all distinct keys.
    p.SetInt("Key", 1);
    p.SetInt("key", 2);
    p.SetInt("key ", 3);
    p.SetInt("", 4);
    EXPECT_EQ(p.GetInt("Key"), 1);
    EXPECT_EQ(p.GetInt("key"), 2);
    EXPECT_EQ(p.GetInt("key "), 3);
    EXPECT_EQ(p.GetInt(""), 4);
}

TEST_F(PreferencesTest, IntegersAndTextsStayApart) {
    Preferences p(path);
    p.SetString("level", "12");  // looks like a number, is a text
    EXPECT_EQ(p.GetInt("level", -1), -1);
    EXPECT_EQ(p.GetString("level"), "12");
    EXPECT_TRUE(p.HasKey("level"));

    p.SetInt("level", 7);  // Set replaces the kind
    EXPECT_EQ(p.GetString("level", "none"), "none");
    EXPECT_EQ(p.GetInt("level"), 7);

    p.SetString("level", "seven");
    EXPECT_EQ(p.GetInt("level", -2), -2);

    RawDb raw(path);
    EXPECT_EQ(raw.Exec("INSERT INTO prefs VALUES ('real', 1.5)"), SQLITE_CONSTRAINT);
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAll) {
    Preferences p(path);
    p.SetInt("a", 1);
    p.SetString("b", "two");
    p.SetInt("c", 3);
    p.DeleteKey("a");
    p.DeleteKey("never-there");
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_EQ(p.GetInt("a", -1), -1);
    EXPECT_TRUE(p.HasKey("b"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_FALSE(p.HasKey("c"));
    p.SetInt("a", 5);  // still usable afterwards
    EXPECT_EQ(p.GetInt("a"), 5);
}

TEST_F(PreferencesTest, ValuesPersistAcrossReopen) {
    {
        Preferences p(path);
        p.SetInt("coins", 250);
        p.SetString("name", "Player One");
        p.SetInt("gone", 1);
        p.DeleteKey("gone");
    }
    EXPECT_EQ(Preferences::Current(), nullptr);
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coins"), 250);
    EXPECT_EQ(p.GetString("name"), "Player One");
    EXPECT_FALSE(p.HasKey("gone"));
}

TEST_F(PreferencesTest, EveryWriteIsCommittedAtOnce) {
    Preferences p(path);
    RawDb other(path);
    p.SetInt("coins", 10);
    EXPECT_EQ(other.Value("coins"), "10");
    p.SetString("coins", "lots");
    EXPECT_EQ(other.Value("coins"), "lots");
    p.DeleteKey("coins");
    EXPECT_EQ(other.Value("coins"), "<none>");
}

TEST_F(PreferencesTest, WritesSurviveTheProcessBeingKilled) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No destructor, no close: the process dies right after the writes return.
        auto* p = new Preferences(path);
        p->SetInt("coins", 42);
        p->SetString("last", "level 7");
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(path + "-wal"));  // never checkpointed: the log holds the commits
    Preferences p(path);
    EXPECT_EQ(p.GetInt("coins"), 42);
    EXPECT_EQ(p.GetString("last"), "level 7");
}

TEST_F(PreferencesTest, GarbageFileIsMovedAsideAndReplaced) {
    fs::create_directories(dir / "profile");
    std::string garbage(5000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 31 + 7);
    std::ofstream(path, std::ios::binary) << garbage;
    std::ofstream(path + "-wal", std::ios::binary) << "stale log";

    LogCapture log;
    {
        Preferences p(path);
        EXPECT_FALSE(p.InMemory());
        EXPECT_EQ(log.Lines(), 1);
        EXPECT_TRUE(log.Contains("damaged"));
        EXPECT_EQ(p.GetInt("coins", 3), 3);
        p.SetInt("coins", 9);
    }
    const auto aside = FilesStartingWith(dir / "profile", "prefs.db.damaged-");
    ASSERT_GE(aside.size(), 1u);
    EXPECT_EQ(Slurp(dir / "profile/" + aside[0]), garbage);
    EXPECT_TRUE(log.Contains(aside[0]));
    // A stale log next to the fresh file would be replayed into it.
    EXPECT_NE(Slurp(path + "-wal"), "stale log");

    Preferences again(path);
    EXPECT_EQ(again.GetInt("coins"), 9);
    EXPECT_EQ(log.Lines(), 1);  // the fresh file is healthy
}

TEST_F(PreferencesTest, DamagedPagesBehindAValidHeaderAreDetectedAtOpen) {
    struct Damage {
        const char* name;
        void (*apply)(const std::string& path);
    };
    const Damage damages[] = {
        {"scribbled pages",
         [](const std::string& p) {
             Scribble(p, 4096, static_cast<std::size_t>(fs::file_size(p)) - 4096);
         }},
        {"truncated", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
        {"scribbled schema", [](const std::string& p) { Scribble(p, 100, 3996); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        TempDir local;
        const std::string file = local / "prefs.db";
        {
            Preferences p(file);
            FillWithManyKeys(p, 300);
        }
        ASSERT_GT(fs::file_size(file), 10u * 4096);
        ASSERT_FALSE(fs::exists(file + "-wal"));  // checkpointed into the main file on close
        EXPECT_EQ(Slurp(file).substr(0, 16), std::string("SQLite format 3\0", 16));
        d.apply(file);

        LogCapture log;
        Preferences p(file);
        EXPECT_FALSE(p.InMemory());
        EXPECT_TRUE(log.Contains("damaged")) << log.Text();
        EXPECT_EQ(FilesStartingWith(local.Path(), "prefs.db.damaged-").size(), 1u);
        EXPECT_FALSE(p.HasKey("key0000"));
        p.SetInt("fresh", 1);
        EXPECT_EQ(p.GetInt("fresh"), 1);
    }
}

TEST_F(PreferencesTest, DamageFoundByALaterStatementIsRepairedOnce) {
    Preferences p(path);
    FillWithManyKeys(p, 300);
    p.SetInt("coins", 5);
    {
        // Everything moves from the log into the main file; another connection commits (so
        // our cached pages are dropped); then the main file's pages are destroyed behind both
        // connections' backs.
        RawDb other(path);
        ASSERT_EQ(other.Exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
        ASSERT_EQ(other.Exec("UPDATE prefs SET value = 6 WHERE key = 'coins'"), SQLITE_OK);
    }
    Scribble(path, 4096, static_cast<std::size_t>(fs::file_size(path)) - 4096);

    LogCapture log;
    // The write meets the damage, the file is replaced, and the write is retried on it.
    p.SetInt("coins", 11);
    EXPECT_EQ(log.Lines(), 1) << log.Text();
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_FALSE(FilesStartingWith(dir / "profile", "prefs.db.damaged-").empty());
    EXPECT_FALSE(p.InMemory());
    EXPECT_EQ(p.GetInt("coins"), 11);
    EXPECT_EQ(p.GetString("key0299", "lost"), "lost");
    EXPECT_EQ(RawDb(path).Value("coins"), "11");
    EXPECT_EQ(log.Lines(), 1);
}

TEST_F(PreferencesTest, ForeignTableLayoutIsTreatedAsDamage) {
    fs::create_directories(dir / "profile");
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    LogCapture log;
    Preferences p(path);
    EXPECT_TRUE(log.Contains("damaged"));
    EXPECT_FALSE(p.InMemory());
    p.SetInt("x", 1);
    EXPECT_EQ(p.GetInt("x"), 1);
}

TEST_F(PreferencesTest, NumbersOutsideTheIntRangeReadAsDefault) {
    Preferences p(path);
    {
        RawDb raw(path);
        ASSERT_EQ(raw.Exec("INSERT INTO prefs VALUES ('big', 1099511627776), "
                           "('small', -2147483649), ('edge', 2147483647)"),
                  SQLITE_OK);
    }
    LogCapture log;
    EXPECT_EQ(p.GetInt("big", -1), -1);
    EXPECT_EQ(p.GetInt("small", -1), -1);
    EXPECT_EQ(p.GetInt("edge", -1), INT_MAX);
    EXPECT_EQ(log.Lines(), 2);
    EXPECT_TRUE(log.Contains("\"big\""));
}

TEST_F(PreferencesTest, FullDiskIsLoggedAndTheOldValueKept) {
    Preferences p(path);
    p.SetInt("coins", 1);
    p.SetString("name", "old");
    LogCapture log;
    {
        FileSizeLimit limit(1);  // any growth of the log fails
        p.SetString("name", std::string(8000, 'n'));
        p.SetInt("coins", 2);
    }
    EXPECT_GE(log.Lines(), 2);
    EXPECT_TRUE(log.Contains("cannot write \"name\""));
    EXPECT_FALSE(log.Contains("damaged"));
    EXPECT_TRUE(FilesStartingWith(dir / "profile", "prefs.db.damaged-").empty());
    EXPECT_EQ(p.GetString("name"), "old");
    EXPECT_EQ(p.GetInt("coins"), 1);
    p.SetInt("coins", 3);  // space again: writes work
    EXPECT_EQ(p.GetInt("coins"), 3);
    EXPECT_EQ(RawDb(path).Value("coins"), "3");
}

TEST_F(PreferencesTest, UnusableLocationFallsBackToMemory) {
    // A file where the folder should be: neither the folder nor the database can be made.
    std::ofstream(dir / "blocker") << "x";
    LogCapture log;
    Preferences p(dir / "blocker/prefs.db");
    EXPECT_TRUE(p.InMemory());
    EXPECT_TRUE(log.Contains("in memory"));
    p.SetInt("coins", 4);
    EXPECT_EQ(p.GetInt("coins"), 4);
    p.SetString("name", "kept until quitting");
    EXPECT_EQ(p.GetString("name"), "kept until quitting");
}

namespace {

constexpr const char* kCannotDropPrivileges = "<cannot drop privileges>";

// Runs `body` (which returns its failures as text) as an unprivileged user: permissions do
// not bind root, so a root test run drops to "nobody" in a child process.
std::string RunUnprivileged(const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
        const std::string failures = body();
        const bool sent = write(fds[1], failures.data(), failures.size()) ==
                          static_cast<ssize_t>(failures.size());
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return kCannotDropPrivileges;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return out + "the check process failed";
    return out;
}

}  // namespace

TEST_F(PreferencesTest, ReadOnlyFolder) {
    {
        Preferences p(path);
        p.SetInt("coins", 8);
    }
    const std::string folder = dir / "profile";
    const std::string locked = dir / "locked";
    fs::create_directory(locked);
    chmod(dir.Path().c_str(), 0755);
    chmod(folder.c_str(), 0555);
    chmod(locked.c_str(), 0555);
    const std::string dbPath = path;
    const std::string failures = RunUnprivileged([&dbPath, &folder, &locked] {
        std::string f;
        auto check = [&f](bool ok, const char* what) {
            if (!ok) f += std::string(what) + "\n";
        };
        {
            // The file can be read but not written: the game starts from the stored
            // values and keeps its changes in memory.
            LogCapture log;
            Preferences p(dbPath);
            check(p.InMemory(), "not in memory");
            check(log.Lines() == 1, "not exactly one log line");
            check(log.Contains("starting from the stored ones"), "stored values not mentioned");
            check(p.GetInt("coins", -1) == 8, "stored value not loaded");
            p.SetInt("coins", 9);
            check(p.GetInt("coins", -1) == 9, "write in memory lost");
            check(FilesStartingWith(folder, "prefs.db.damaged-").empty(), "moved aside");
        }
        // A new database in a read-only folder cannot be created: memory it is.
        LogCapture log;
        Preferences fresh(locked + "/prefs.db");
        check(fresh.InMemory(), "fresh store not in memory");
        check(log.Contains("in memory"), "fallback not logged");
        fresh.SetInt("a", 1);
        check(fresh.GetInt("a") == 1, "fresh store lost a write");
        return f;
    });
    chmod(locked.c_str(), 0755);
    chmod(folder.c_str(), 0755);
    if (failures == kCannotDropPrivileges) GTEST_SKIP() << "cannot switch to an unprivileged user";
    EXPECT_EQ(failures, "");
    Preferences back(path);
    EXPECT_EQ(back.GetInt("coins"), 8);  // the change in memory never reached the file
}

// A link in place of prefs.db would let the game read and write a file outside its folder,
// or create one wherever a dangling link points. The store refuses it, says so, and keeps
// the settings in memory; the file the link leads to is neither read nor changed.
TEST_F(PreferencesTest, ALinkInPlaceOfTheFileIsNeitherFollowedNorCreated) {
    TempDir outside;
    const std::string target = outside / "elsewhere.db";
    {
        Preferences elsewhere(target);
        elsewhere.SetInt("best", 900);
    }
    const std::string before = Slurp(target);
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a link that leads nowhere" : "a link to a database elsewhere");
        const std::string linkTo = dangling ? outside / "made-by-the-game.db" : target;
        fs::remove(dir / "prefs.db");
        fs::create_symlink(linkTo, dir / "prefs.db");
        LogCapture log;
        {
            Preferences p(dir / "prefs.db");
            EXPECT_TRUE(p.InMemory());
            EXPECT_EQ(p.GetInt("best", 0), 0) << "the linked file was read";
            p.SetInt("best", 5);
            EXPECT_EQ(p.GetInt("best", 0), 5);
        }
        EXPECT_TRUE(log.Contains("link")) << log.Text();
        EXPECT_TRUE(fs::is_symlink(dir / "prefs.db"));
        EXPECT_FALSE(fs::exists(outside / "made-by-the-game.db"));
        EXPECT_FALSE(fs::exists(outside / "made-by-the-game.db-wal"));
        EXPECT_EQ(Slurp(target), before) << "the linked file was written";
    }
}

// SQLite takes an empty file for a new database: the settings are gone, and the log says so.
TEST_F(PreferencesTest, AnEmptyFileIsReplacedWithAWord) {
    std::ofstream(dir / "prefs.db").close();
    LogCapture log;
    Preferences p(dir / "prefs.db");
    EXPECT_FALSE(p.InMemory());
    EXPECT_TRUE(log.Contains("empty")) << log.Text();
    p.SetInt("k", 1);
    EXPECT_EQ(p.GetInt("k", 0), 1);
}

TEST(Preferences, InMemoryStore) {
    Preferences p;
    EXPECT_TRUE(p.InMemory());
    EXPECT_EQ(p.Path(), ":memory:");
    p.SetInt("a", 1);
    p.SetString("b", "x");
    EXPECT_EQ(p.GetInt("a"), 1);
    EXPECT_EQ(p.GetString("b"), "x");
    {
        Preferences second;
        EXPECT_EQ(Preferences::Current(), &second);
        EXPECT_FALSE(second.HasKey("a"));  // every in-memory store is its own
    }
}
