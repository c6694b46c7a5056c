/*
 * Answers sign-in, score reports, score loads and the leaderboard screen on the desktop from a
 * LeaderboardStore. Loads and reports do their store work inside the call, but their callbacks go
 * to queue_ and run from Pump after a number of frames, so without Pump no answer arrives.
 * Activate must come before Authenticate, and loads, reports and the screen need a signed-in
 * player; KeepSignedOutGame is the way round that condition. Calls to Authenticate share one
 * running sign-in, which SignOut calls off by raising signInGeneration_.
 */
#include "platform/local_game_services.h"

#include "engine/base/app.h"
#include "engine/base/log.h"
#include "platform/leaderboard_screen.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace engine::platform {

// Tries the full name, then the login name, then USER, moving on while the name so far is blank.
// CleanName turns a blank result into its default, so the caller gets a name in any case.
std::string SystemUserName() {
    std::string name;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system sets no limit, hence the fixed size. The strings in
    // `entry` point into this buffer, so it has to live until they are copied.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry is no error for getpwuid_r: it returns 0 and leaves `found` null, so
    // both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
        // The full name is the first field of the comment ("Ada Lovelace,,,").
        if (found->pw_gecos) {
            name = found->pw_gecos;
            name = name.substr(0, name.find(','));
        }
        if (name.find_first_not_of(' ') == std::string::npos && found->pw_name) {
            name = found->pw_name;
        }
    }
    if (name.find_first_not_of(' ') == std::string::npos) {
        if (const char* user = std::getenv("USER")) name = user;
    }
    return LeaderboardStore::CleanName(name);
}

// Works on its own copy of the settings. The words in the list only switch failures on; a flag
// that is already set stays set.
LocalGameServicesSettings LocalGameServicesSettings::FromEnvironment(LocalGameServicesSettings s) {
    // The program's own names: <prefix>_PLAYER_NAME, <prefix>_GAMES_FAIL.
    if (const char* name = Application::IdentityEnv("PLAYER_NAME"); name && *name) {
        s.playerName = name;
    }
    if (const char* v = Application::IdentityEnv("GAMES_FAIL")) {
        std::string_view list(v);
        while (!list.empty()) {
            const std::size_t comma = list.find(',');
            // For "signin,load" the first word is "signin" and the list becomes "load"; then no
            // comma is found and the rest is the word. Spaces are not trimmed, so " load" is
            // reported as unknown.
            const std::string_view word = list.substr(0, comma);
            if (word == "signin") {
                s.failSignIn = true;
            } else if (word == "report") {
                s.failReports = true;
            } else if (word == "load") {
                s.failLoads = true;
            } else if (!word.empty()) {
                Debug::LogWarningf(
                    "game services: %s names \"%.*s\"; known: signin, report, load",
                    Application::IdentityEnvName("GAMES_FAIL").c_str(),
                    static_cast<int>(word.size()), word.data());
            }
            // Needed before the next line: npos + 1 wraps to 0, nothing would be removed and the
            // loop would not end.
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
    }
    return s;
}

namespace {
std::string DatabasePath(const LocalGameServicesSettings& s) {
    return s.databasePath.empty() ? Application::PersistentDataPath() + "/leaderboards.db"
                                  : s.databasePath;
}
}  // namespace

// store_ is built from settings_, so settings_ must be declared before it in the class; members
// are initialised in that order.
LocalGameServices::LocalGameServices(LocalGameServicesSettings settings)
    : settings_(std::move(settings)), store_(DatabasePath(settings_)) {
    settings_.replyFrames = std::max(1, settings_.replyFrames);
    settings_.signInFrames = std::max(1, settings_.signInFrames);
    // Duplicate or unusable board ids would make two tabs of one board.
    std::vector<LeaderboardInfo> boards;
    for (LeaderboardInfo& b : settings_.boards) {
        const bool usable = !b.id.empty() && b.id.size() <= LeaderboardStore::kMaxBoardIdBytes;
        // Compares with the boards kept so far, so the first of two equal ids stays, with its
        // title and its way of keeping scores.
        const bool duplicate = std::any_of(boards.begin(), boards.end(),
                                           [&](const LeaderboardInfo& o) { return o.id == b.id; });
        if (!usable || duplicate) {
            Debug::LogWarningf("game services: leaderboard \"%s\" is %s; left out", b.id.c_str(),
                               usable ? "listed twice" : "not a usable id");
            continue;
        }
        if (b.title.empty()) b.title = b.id;
        boards.push_back(std::move(b));
    }
    settings_.boards = std::move(boards);

    // Matters only when the store has no local player yet, or when the name cannot be read back
    // below.
    const std::string fallbackName =
        settings_.playerName.empty() ? SystemUserName() : settings_.playerName;
    playerId_ = store_.LocalPlayerId(fallbackName);
    // A configured name replaces the stored one at each start; without one, a name the player
    // chose earlier remains.
    if (!settings_.playerName.empty()) store_.SetPlayerName(playerId_, settings_.playerName);
    // Read back from the store, so the name shown here is the one its entries carry.
    playerName_ = store_.PlayerName(playerId_).value_or(LeaderboardStore::CleanName(fallbackName));
    if (settings_.present) screen_ = std::make_unique<LeaderboardScreen>(*this);
}

LocalGameServices::~LocalGameServices() {
    // The screen keeps a pointer to this object, so it goes while the other members still exist.
    screen_.reset();
}

// Takes over only the frame counts and the failure switches. The database, boards, player name and
// screen were set up by the constructor and stay as they are.
void LocalGameServices::SetSettings(const LocalGameServicesSettings& settings) {
    settings_.signInFrames = std::max(1, settings.signInFrames);
    settings_.replyFrames = std::max(1, settings.replyFrames);
    settings_.failSignIn = settings.failSignIn;
    settings_.failReports = settings.failReports;
    settings_.failLoads = settings.failLoads;
}

void LocalGameServices::Activate() {
    if (activated_) return;
    activated_ = true;
    Debug::Logf("game services: local profile \"%s\", leaderboards in \"%s\"%s",
                playerName_.c_str(), store_.Path().c_str(),
                store_.InMemory() ? " (in memory)" : "");
}

// The id is known from construction on, but is given out only while signed in.
std::string LocalGameServices::LocalUserId() const {
    return signedIn_ ? playerId_ : std::string();
}

std::string LocalGameServices::LocalUserName() const {
    return signedIn_ ? playerName_ : std::string();
}

void LocalGameServices::Authenticate(AuthCallback done) {
    if (!activated_) {
        queue_.Post(
            [done] {
                if (done) done(false, "the game services are not activated");
            },
            settings_.replyFrames);
        return;
    }
    if (signedIn_) {
        queue_.Post(
            [done] {
                if (done) done(true, "already signed in");
            },
            settings_.replyFrames);
        return;
    }
    // Joins the list before the check below, so a call made during a running sign-in gets the same
    // answer as the one that started it.
    waitingSignIn_.push_back(std::move(done));
    if (signingIn_) return;  // answered with the sign-in already running
    signingIn_ = true;
    // Suppose a sign-in starts at generation 0 and SignOut raises it to 1: the old task finds 0
    // and 1 unequal and does nothing. Without this it would finish a newer sign-in, started at 1,
    // too early.
    const std::uint64_t generation = signInGeneration_;
    queue_.Post(
        [this, generation] {
            if (generation != signInGeneration_) return;  // signed out meanwhile
            signingIn_ = false;
            // Read on delivery, so SetSettings can still change the outcome of a sign-in that is
            // already running.
            const bool ok = !settings_.failSignIn;
            signedIn_ = ok;
            const std::string message =
                ok ? "signed in as \"" + playerName_ + "\"" : "sign-in failed (as set up)";
            Debug::Logf("game services: %s", message.c_str());
            // The list is taken out before the calls, so a callback that calls Authenticate again
            // does not change the vector being walked.
            std::vector<AuthCallback> waiting = std::move(waitingSignIn_);
            waitingSignIn_.clear();
            for (AuthCallback& cb : waiting) {
                if (cb) cb(ok, message);
            }
        },
        settings_.signInFrames);
}

void LocalGameServices::SignOut() {
    ++signInGeneration_;
    if (signingIn_) {
        // The running sign-in is called off; its waiters hear so.
        signingIn_ = false;
        std::vector<AuthCallback> waiting = std::move(waitingSignIn_);
        waitingSignIn_.clear();
        // The waiters are answered through the queue, so none of their callbacks runs inside
        // SignOut.
        queue_.Post(
            [waiting] {
                for (const AuthCallback& cb : waiting) {
                    if (cb) cb(false, "signed out before the sign-in finished");
                }
            },
            settings_.replyFrames);
    }
    signedIn_ = false;
    CloseLeaderboardUI();
}

void LocalGameServices::SetLocalPlayerName(std::string_view name) {
    if (store_.SetPlayerName(playerId_, name)) {
        // The stored form can differ from `name`, as the store cleans it, so it is read back.
        playerName_ = store_.PlayerName(playerId_).value_or(LeaderboardStore::CleanName(name));
    } else {
        // The rename could not be written; the new name is still shown until the game quits.
        playerName_ = LeaderboardStore::CleanName(name);
    }
}

void LocalGameServices::SetBoardTitle(const std::string& id, std::string title) {
    for (LeaderboardInfo& b : settings_.boards) {
        // An empty title leaves the old one. Ids are unique after the constructor, so `title` is
        // moved from once at most.
        if (b.id == id && !title.empty()) b.title = std::move(title);
    }
}

// Null for an unknown id. The pointer leads into settings_.boards and holds only as long as that
// list is not changed.
const LeaderboardInfo* LocalGameServices::FindBoard(const std::string& id) const {
    for (const LeaderboardInfo& b : settings_.boards) {
        if (b.id == id) return &b;
    }
    return nullptr;
}

void LocalGameServices::ShowLeaderboardUI() {
    if (!signedIn_) {
        Debug::LogWarning("game services: the leaderboard screen needs a signed-in player");
        return;
    }
    if (ShowingLeaderboardUI()) return;
    screenOpen_ = true;
    if (screen_) screen_->Open();
}

bool LocalGameServices::ShowingLeaderboardUI() const {
    // Drawn, the screen is up while its objects are (they go with their scene).
    return screen_ ? screenOpen_ && screen_->IsOpen() : screenOpen_;
}

void LocalGameServices::CloseLeaderboardUI() {
    if (!screenOpen_) return;
    screenOpen_ = false;
    if (screen_) screen_->Close();
}

void LocalGameServices::LoadScores(const ScoreQuery& query, ScoresCallback done) {
    ScoreResult result;
    result.query = query;
    // Limited here as well as in the store, so that a refused load also returns the row count that
    // would have applied.
    result.query.rowCount = std::clamp(query.rowCount, 1, kMaxLeaderboardRows);
    if (!signedIn_) {
        result.error = "not signed in";
    } else if (!FindBoard(query.leaderboardId)) {
        result.error = "unknown leaderboard \"" + query.leaderboardId + "\"";
    } else if (settings_.failLoads) {
        result.error = "the service is unavailable (as set up)";
    } else {
        // The scores are read now and only delivered later: a game reported between this call and
        // its answer is not in the result.
        result = store_.Query(query, playerId_, Now());
    }
    if (!result.success) {
        Debug::LogWarningf("game services: loading \"%s\" failed: %s", query.leaderboardId.c_str(),
                           result.error.c_str());
    }
    queue_.Post(
        [done, result] {
            if (done) done(result);
        },
        settings_.replyFrames);
}

void LocalGameServices::ReportScore(std::int64_t value, const std::string& leaderboardId,
                                    ReportCallback done) {
    bool ok = false;
    const LeaderboardInfo* board = FindBoard(leaderboardId);
    if (!signedIn_) {
        Debug::LogWarningf("game services: report to \"%s\" refused: not signed in",
                           leaderboardId.c_str());
    } else if (!board) {
        Debug::LogWarningf("game services: report to unknown leaderboard \"%s\" refused",
                           leaderboardId.c_str());
    } else if (settings_.failReports) {
        Debug::LogWarningf("game services: report to \"%s\" failed (as set up)",
                           leaderboardId.c_str());
    } else {
        // The entry is dated and written during the call; only the answer waits. A SignOut before
        // the answer does not take the score back.
        ok = store_.Report(leaderboardId, playerId_, value, Now(), board->keeps);
    }
    queue_.Post(
        [done, ok] {
            if (done) done(ok);
        },
        settings_.replyFrames);
}

// Does not look at signedIn_ and answers directly, without the queue. The row goes under the same
// playerId_ that reports use when signed in, so it is on the board after the next sign-in.
bool LocalGameServices::KeepSignedOutGame(std::int64_t value, const std::string& leaderboardId) {
    const LeaderboardInfo* board = FindBoard(leaderboardId);
    if (!board) {
        Debug::LogWarningf("game services: a game for unknown leaderboard \"%s\" is not kept",
                           leaderboardId.c_str());
        return false;
    }
    if (settings_.failReports) {
        Debug::LogWarningf("game services: keeping a game for \"%s\" failed (as set up)",
                           leaderboardId.c_str());
        return false;
    }
    const bool kept = store_.Report(leaderboardId, playerId_, value, Now(), board->keeps);
    if (kept) {
        Debug::Logf("game services: a game on \"%s\" kept while signed out",
                    leaderboardId.c_str());
    }
    return kept;
}

void LocalGameServices::Pump(float realDeltaSeconds) {
    // Answers are counted in frames, not seconds: a slow frame does not make them early.
    (void)realDeltaSeconds;
    queue_.Deliver();
}

}  // namespace engine::platform
