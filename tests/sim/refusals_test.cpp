// What the programs refuse to do rather than quietly do something else: the runner asked for
// a campaign level it cannot play, and the game started where no window can be opened.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/base/log.h"
#include "tools/sim/lib/options.h"
#include "tools/sim/lib/runner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tundrix_sim::Options;
using tundrix_sim::StartMode;

// mkdtemp writes the final name over the X's, so it needs a buffer it may change, and the path is
// copied out before that buffer goes. On failure the result is empty.
std::string TempDir(const char* what) {
    std::string pattern = (fs::temp_directory_path() / what).string() + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

// A file that cannot be opened reads as an empty string, so a test notices it only when it looks
// for text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The level files shipped with the game.
const fs::path kShippedLevels = fs::path(TUNDRIX_SESSIONS_DIR) / "../../../data/Levels";

struct Refusals : ::testing::Test {
    std::string dir = TempDir("tundrix-refusals");
    ~Refusals() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Each run writes its state to the same path, so a test that asks whether a run left one must
    // first remove the last.
    Options LevelRun(int level, const std::string& dataDir) {
        Options o;
        o.mode = StartMode::Levels;
        o.level = level;
        o.frames = 5;
        o.quick = true;
        o.dataDir = dataDir;
        o.statePath = dir + "/state.json";
        return o;
    }
};

TEST_F(Refusals, TheRunnerRefusesALevelItCannotPlay) {
    // A data folder of three levels, the second one damaged.
    const std::string data = dir + "/data";
    fs::create_directories(data + "/Levels");
    for (const char* n : {"1", "3"}) fs::copy_file(kShippedLevels / n, data + "/Levels/" + n);
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the runner reads it.
    std::ofstream(data + "/Levels/2") << "not a level";

    struct Case {
        int level;
        const char* says;
    };
    // 4 is just past the end, 600 far beyond it, and 2 is within the count but damaged, so it
    // needs a different reason.
    for (const Case& k : {Case{4, "3 levels"}, Case{600, "3 levels"}, Case{2, "damaged"}}) {
        SCOPED_TRACE(k.level);
        fs::remove(dir + "/state.json");
        ::testing::internal::CaptureStderr();
        const int status = tundrix_sim::Run(LevelRun(k.level, data), {});
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(status, 0) << "level " << k.level << " was played as something else";
        EXPECT_NE(said.find("--level " + std::to_string(k.level)), std::string::npos) << said;
        EXPECT_NE(said.find(k.says), std::string::npos) << said;
        EXPECT_FALSE(fs::exists(dir + "/state.json")) << "a refused run leaves no state behind";
    }
    // The levels around the damaged one play.
    EXPECT_EQ(tundrix_sim::Run(LevelRun(3, data), {}), 0);
    EXPECT_TRUE(fs::exists(dir + "/state.json"));
}

// Runs `program` with `env`, stderr into `errPath`; its exit status, or -1 when it was still
// running after `limit` (it is then killed).
int RunFor(const std::string& program, std::vector<std::string> env, const std::string& errPath,
           std::chrono::seconds limit) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> envp;
    // The pointers borrow the strings of env, which must stay unchanged until the spawn; the null
    // marks the end. The child gets this list in place of the test's environment, not on top of
    // it.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    // A failed start gives -2, apart from the -1 of a run that was killed; the file actions are
    // already released by then.
    if (rc != 0) return -2;
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        // WNOHANG makes this return 0 while the child runs, so the loop can watch the clock. An
        // end by signal is reported as 128 plus its number: SIGABRT, 6, gives 134.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGKILL);
    // Collects the killed child so that no zombie remains; its status is of no use.
    waitpid(pid, &status, 0);
    return -1;
}

TEST_F(Refusals, TheGameWithoutADisplaySaysWhyAndEnds) {
#ifndef TUNDRIX_GAME_EXE
    GTEST_SKIP() << "the game is not part of this build";
#else
    // Only what the game needs to find its folders and to run quietly; no display of any kind.
    std::vector<std::string> env = {"HOME=" + dir, "XDG_DATA_HOME=" + dir + "/share",
                                    "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                    "ALSOFT_LOGLEVEL=0"};
    for (const char* keep : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        // An unset variable is skipped, as getenv returns null for it and a null cannot be
        // appended to a string. A DISPLAY set on the test's machine is not on the list and so
        // never reaches the game.
        if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    }
    const std::string err = dir + "/stderr.txt";
    const int status = RunFor(TUNDRIX_GAME_EXE, env, err, std::chrono::seconds(120));
    const std::string said = ReadAll(err);
    // A run that had to be killed stops the test here. Of the rest, the next check turns away 0
    // and the -2 of a failed start, and the one after it an end by signal.
    ASSERT_NE(status, -1) << "the game kept running, invisible, without a display";
    EXPECT_GT(status, 0);
    EXPECT_LT(status, 128) << "it ended by a signal, not by its own choice: " << said;
    EXPECT_NE(said.find("no window can be opened"), std::string::npos) << said;
    EXPECT_NE(said.find("DISPLAY"), std::string::npos) << said;
#endif
}

}  // namespace
