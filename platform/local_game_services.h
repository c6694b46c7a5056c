// The desktop game-services client: signs in as a local player profile and keeps the
// leaderboards in a SQLite database in the user's data folder (LeaderboardStore). Answers come
// a few frames after the request, like a phone client's, and can be told to fail so that the
// game's failure paths run. Its leaderboard screen is ours (LeaderboardScreen).
#pragma once

#include "platform/callback_queue.h"
#include "platform/game_services.h"
#include "platform/leaderboard_store.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

class LeaderboardScreen;

struct LocalGameServicesSettings {
    // Empty: Application::PersistentDataPath() + "/leaderboards.db"; ":memory:" for tests.
    std::string databasePath;
    // The local player's display name. Empty: the name stored with the profile, or at the
    // first start the system user's name. A name given here is stored with the profile.
    std::string playerName;
    // The leaderboards the service knows, in the order its screen shows them.
    std::vector<LeaderboardInfo> boards;
    // Frames from a sign-in request to its answer (a real sign-in takes a moment).
    int signInFrames = 20;
    // Frames from a load or a report to its answer.
    int replyFrames = 3;
    // Sign-in, reports and loads answer with failure.
    bool failSignIn = false;
    bool failReports = false;
    bool failLoads = false;
    // Draws the leaderboard screen and reads its input. Off, ShowLeaderboardUI() only marks
    // the screen as open (tests close it with CloseLeaderboardUI()).
    bool present = true;

    // These settings changed by the environment, for runs of the whole game (the names
    // start with the program's prefix, engine::AppIdentity::environmentPrefix):
    //   <prefix>_PLAYER_NAME   the local player's name
    //   <prefix>_GAMES_FAIL    comma list of signin, report, load
    static LocalGameServicesSettings FromEnvironment(LocalGameServicesSettings base);
};

class LocalGameServices final : public GameServicesClient {
  public:
    explicit LocalGameServices(LocalGameServicesSettings settings);
    ~LocalGameServices() override;

    // The live local client, or nullptr.
    static LocalGameServices* Current() {
        return dynamic_cast<LocalGameServices*>(GameServicesClient::Current());
    }

    const LocalGameServicesSettings& Settings() const { return settings_; }
    // The failure switches and frame counts apply to later requests; the database, the
    // boards and the presenter stay as made.
    void SetSettings(const LocalGameServicesSettings& settings);

    // ---- GameServicesClient
    void Activate() override;
    bool IsActivated() const override { return activated_; }
    bool IsAuthenticated() const override { return signedIn_; }
    std::string LocalUserId() const override;
    std::string LocalUserName() const override;
    void Authenticate(AuthCallback done) override;
    void SignOut() override;
    void ShowLeaderboardUI() override;
    bool ShowingLeaderboardUI() const override;
    void LoadScores(const ScoreQuery& query, ScoresCallback done) override;
    void ReportScore(std::int64_t value, const std::string& leaderboardId,
                     ReportCallback done) override;
    // The local player's profile is on this machine whether or not it is signed in: a game
    // finished signed out is stored at once, stamped with its own time.
    bool KeepSignedOutGame(std::int64_t value, const std::string& leaderboardId) override;
    void Pump(float realDeltaSeconds) override;

    // Renames the local player (stored with the profile); the new name shows on every entry,
    // the old ones too.
    void SetLocalPlayerName(std::string_view name);
    // The local player's name, signed in or not (the name field shows it).
    const std::string& PlayerName() const { return playerName_; }
    // The time reports are stamped with and spans are measured from: DateTime::Now(), which
    // tests set with DateTime::SetNowOverride.
    static DateTime Now() { return DateTime::Now(); }
    // Closes the leaderboard screen (its close button and the back key do this).
    void CloseLeaderboardUI();
    const std::vector<LeaderboardInfo>& Boards() const { return settings_.boards; }
    // Gives a board the title it shows (the game retitles its boards when the player picks
    // another language); an unknown id changes nothing.
    void SetBoardTitle(const std::string& id, std::string title);
    // The database, for the leaderboard screen and tests.
    LeaderboardStore& Store() { return store_; }
    // The leaderboard screen, or nullptr when the client draws nothing.
    LeaderboardScreen* Screen() const { return screen_.get(); }

  private:
    const LeaderboardInfo* FindBoard(const std::string& id) const;

    LocalGameServicesSettings settings_;
    LeaderboardStore store_;
    CallbackQueue queue_;
    std::string playerId_;
    std::string playerName_;
    bool activated_ = false;
    bool signedIn_ = false;
    bool signingIn_ = false;
    bool screenOpen_ = false;
    // Bumped by SignOut: a sign-in answer of an older generation is void.
    std::uint64_t signInGeneration_ = 0;
    std::vector<AuthCallback> waitingSignIn_;
    std::unique_ptr<LeaderboardScreen> screen_;
};

// The system user's name (the login name's full name when the account has one), or "Player".
std::string SystemUserName();

}  // namespace engine::platform
