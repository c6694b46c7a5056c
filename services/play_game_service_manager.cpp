/*
 * Turns the player's sign-in, score reports and leaderboard loads into calls on the platform's
 * game-services client, and the client's answers into events. Reports pass through Report and
 * loads through LoadPlayerEntry, both of which name the leaderboard by a Board value. Answers come
 * back in callbacks that hold a weak handle to the manager and do nothing once it is gone. Two
 * flags link the sign-in methods: authenticating marks a request under way, and boardAfterSignIn_
 * remembers a leaderboard press until that request ends. The signed-in preference outlives the run
 * and picks the path ShowStartPanels takes at the next start.
 */
#include "services/play_game_service_manager.h"

#include "engine/base/handle.h"
#include "engine/base/log.h"
#include "engine/prefs/preferences.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace Tundrix_Engine {

namespace {

using engine::platform::GameServicesClient;
using engine::platform::LeaderboardEntry;
using engine::platform::LeaderboardTimeSpan;

// The spelling is part of the players' stored data: with another key, a player who signed in
// before would read as new and be offered the login again.
constexpr const char* kSignedInKey = "IsSignetIn";

// A board's values are 64-bit; the game's are int. A damaged board cannot push a value out of
// range: it is held at the nearest end.
int ToInt(std::int64_t value) {
    // The clamp works in 64 bits, before the cast: with a 32-bit int, 3000000000 becomes
    // 2147483647, where the cast alone would give -1294967296.
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace

bool PlayGameServiceManager::IsSignetIn() {
    auto* p = engine::Preferences::Current();
    // No preferences store and no stored value both read as "not signed in before", which leads to
    // the login offer.
    return p && p->GetInt(kSignedInKey, 0) > 0;
}

void PlayGameServiceManager::SetIsSignetIn(bool v) {
    if (auto* p = engine::Preferences::Current()) p->SetInt(kSignedInKey, v ? 1 : 0);
}

// Looked up at each use and not kept. The result can be null, so callers test it first, either
// directly or through Authenticated().
GameServicesClient* PlayGameServiceManager::Client() {
    return GameServicesClient::Current();
}

bool PlayGameServiceManager::Authenticated() const {
    const GameServicesClient* client = Client();
    return client && client->IsAuthenticated();
}

void PlayGameServiceManager::Start() {
    ShowStartPanels();
}

void PlayGameServiceManager::OnDestroy() {
    // Answers still on their way test a weak handle to this manager: nothing to cancel.
    Singleton<PlayGameServiceManager>::OnDestroy();
}

// ---------------------------------------------------------------- sign-in

void PlayGameServiceManager::ShowStartPanels() {
    if (GameServicesClient* client = Client()) {
        client->Activate();
    } else {
        engine::Debug::LogWarning("[PlayGameServiceManager] no game service: playing offline");
    }
    // The stored flag decides here, not the client's state. Without a client, a player whose flag
    // is set gets one more warning from Authenticate and no offer, while a new player is still
    // offered the login.
    if (IsSignetIn()) {
        Authenticate();
        return;
    }
    LoginOffered.Raise(*this);
}

void PlayGameServiceManager::Authenticate() {
    // ShowLeaderboard counts on this refusal: a press during a running sign-in comes through here
    // and must not start a second request.
    if (Authenticated() || authenticating) {
        engine::Debug::LogWarning("Ignoring repeated call to Authenticate().");
        return;
    }
    GameServicesClient* client = Client();
    if (!client) {
        engine::Debug::LogWarning("[PlayGameServiceManager] no game service to sign in to");
        return;
    }
    // Set before the request goes out. If the client answered within the call, setting it
    // afterwards would leave it true for good, and each later sign-in would be refused.
    authenticating = true;
    engine::Ref<PlayGameServiceManager> self(*this);
    client->Authenticate([self](bool success, const std::string& message) {
        PlayGameServiceManager* m = self.Get();
        if (!m) return;
        m->authenticating = false;
        // The wish is taken and cleared before the result is looked at, so a failed sign-in cannot
        // leave it behind to open the board after some later one.
        const bool showBoard = m->boardAfterSignIn_;
        m->boardAfterSignIn_ = false;
        if (!success) {
            engine::Debug::LogWarningf("[PlayGameServiceManager] sign-in failed: %s",
                                       message.c_str());
            return;
        }
        engine::Debug::Log("[PlayGameServiceManager] signed in");
        // Stored before the event, so a listener that reads IsSignetIn already sees true. A
        // failure returns earlier and leaves the flag alone, so a returning player is tried again
        // at the next start.
        SetIsSignetIn(true);
        // Listeners run before the board opens and may change the sign-in state, which is why it
        // is asked again below.
        m->SignetIn.Raise();
        // The press on the leaderboard button that asked for this sign-in gets its board.
        if (showBoard && m->Authenticated()) Client()->ShowLeaderboardUI();
    });
}

void PlayGameServiceManager::SignOut() {
    // Drops a press still waiting, so that a sign-in ending after this does not open the board.
    boardAfterSignIn_ = false;
    // The flag and the event do not depend on a client: without one, the next start still offers
    // the login.
    SetIsSignetIn(false);
    if (GameServicesClient* client = Client()) client->SignOut();
    SignetOut.Raise();
}

void PlayGameServiceManager::ShowLeaderboard() {
    if (Authenticated()) {
        Client()->ShowLeaderboardUI();
        return;
    }
    // One press: sign in, and the board opens as soon as the sign-in succeeds (a press while
    // a sign-in runs already asks for the board at its end).
    if (Client()) boardAfterSignIn_ = true;
    // During a running sign-in this only logs the refusal, and the wish set above stays for that
    // sign-in's answer. Without a client no answer would come to clear the wish, so it is not set.
    Authenticate();
}

// ---------------------------------------------------------------- reports

const std::string& PlayGameServiceManager::BoardId(Board board) const {
    // Endless leaves the switch by break, so the function has a string to return for any value.
    // The reference is to a member and lasts no longer than the manager.
    switch (board) {
        case Board::Adventure:
            return AdventureLeaderboardId;
        case Board::Level:
            return LevelLeaderboardId;
        case Board::Endless:
            break;
    }
    return EndlessLeaderboardId;
}

std::string PlayGameServiceManager::GetLeaderboardId(GameMode mode) const {
    return BoardId(mode == GameMode::Adventure ? Board::Adventure : Board::Endless);
}

void PlayGameServiceManager::Report(Board board, int value) {
    if (!Authenticated()) {
        // Signed out nothing is sent and nobody hears of it, but a service whose boards are
        // on this machine keeps the finished game: the boards list every game the player
        // finished, shown once they sign in.
        if (GameServicesClient* client = Client()) {
            client->KeepSignedOutGame(static_cast<std::int64_t>(value), BoardId(board));
        }
        return;
    }
    engine::Ref<PlayGameServiceManager> self(*this);
    Client()->ReportScore(
        static_cast<std::int64_t>(value), BoardId(board), [self, board](bool success) {
            PlayGameServiceManager* m = self.Get();
            if (!m) return;
            // A failed report is logged and still goes on to the event, so listeners must look at
            // the flag and not take the event for success.
            if (!success) {
                engine::Debug::LogWarningf("[PlayGameServiceManager] report to %s failed",
                                           m->BoardId(board).c_str());
            }
            switch (board) {
                case Board::Endless:
                    m->EndlessScoreReported.Raise(success);
                    break;
                case Board::Adventure:
                    m->AdventureScoreReported.Raise(success);
                    break;
                case Board::Level:
                    m->LevelReported.Raise(success);
                    break;
            }
        });
}

void PlayGameServiceManager::ReportBestEndlessScore(int score) {
    Report(Board::Endless, score);
}

void PlayGameServiceManager::ReportBestAdventureScore(int score) {
    Report(Board::Adventure, score);
}

void PlayGameServiceManager::ReportLevel(int maxLevel) {
    Report(Board::Level, maxLevel);
}

// ---------------------------------------------------------------- loads

void PlayGameServiceManager::LoadPlayerEntry(Board board, LeaderboardTimeSpan span,
                                             std::function<void(const LeaderboardEntry&)> found) {
    GameServicesClient* client = Client();
    if (!client) return;
    engine::platform::ScoreQuery query;
    query.leaderboardId = BoardId(board);
    query.timeSpan = span;
    query.collection = engine::platform::LeaderboardCollection::Public;
    query.start = engine::platform::LeaderboardStart::PlayerCentered;
    // One row is enough: the rows are only tested for being empty, and the value handed on comes
    // from playerEntry.
    query.rowCount = 1;
    engine::Ref<PlayGameServiceManager> self(*this);
    client->LoadScores(
        query, [self, found = std::move(found)](const engine::platform::ScoreResult& result) {
            // The callers' lambdas capture a plain this, so this test is what keeps them from
            // running on a destroyed manager. Call found only after it.
            if (!self) return;
            // A failure is logged without returning. The two tests below decide whether found is
            // called.
            if (!result.success) {
                engine::Debug::LogWarningf("[PlayGameServiceManager] loading %s (%s) failed: %s",
                                           result.query.leaderboardId.c_str(),
                                           engine::platform::TimeSpanName(result.query.timeSpan),
                                           result.error.c_str());
            }
            if (result.rows.empty()) return;
            // Rows without the player's own entry say nothing about the player.
            if (!result.playerEntry) return;
            found(*result.playerEntry);
        });
}

void PlayGameServiceManager::GetBestScore(GameMode mode) {
    const bool adventure = mode == GameMode::Adventure;
    LoadPlayerEntry(adventure ? Board::Adventure : Board::Endless, LeaderboardTimeSpan::AllTime,
                    [this, adventure](const LeaderboardEntry& entry) {
                        auto& event = adventure ? BestAdventureScoreInited : BestEndlessScoreInited;
                        // These two arguments restate the query: LoadPlayerEntry fixes the public
                        // collection, and the time span is passed above. Change them together.
                        event.Raise(entry, engine::platform::LeaderboardCollection::Public,
                                    LeaderboardTimeSpan::AllTime);
                    });
}

void PlayGameServiceManager::GetMaxLevel() {
    LoadPlayerEntry(Board::Level, LeaderboardTimeSpan::AllTime,
                    [this](const LeaderboardEntry& e) { MaxLevelLoaded.Raise(ToInt(e.value)); });
}

void PlayGameServiceManager::LoadBestAllTime(GameMode mode) {
    // The same choice of board as in GetLeaderboardId: modes other than Adventure share the
    // endless board.
    LoadPlayerEntry(mode == GameMode::Adventure ? Board::Adventure : Board::Endless,
                    LeaderboardTimeSpan::AllTime, [this](const LeaderboardEntry& e) {
                        BestAllTimeScoreLoaded.Raise(ToInt(e.value), e.rank);
                    });
}

void PlayGameServiceManager::LoadBestWeekly(GameMode mode) {
    LoadPlayerEntry(mode == GameMode::Adventure ? Board::Adventure : Board::Endless,
                    LeaderboardTimeSpan::Weekly, [this](const LeaderboardEntry& e) {
                        // The event carries value and rank but not the mode, so a listener has to
                        // know which mode it asked for.
                        BestWeeklyScoreLoaded.Raise(ToInt(e.value), e.rank);
                    });
}

void PlayGameServiceManager::LoadBestDaily(GameMode mode) {
    LoadPlayerEntry(
        mode == GameMode::Adventure ? Board::Adventure : Board::Endless, LeaderboardTimeSpan::Daily,
        [this](const LeaderboardEntry& e) { BestDailyScoreLoaded.Raise(ToInt(e.value), e.rank); });
}

}  // namespace Tundrix_Engine
