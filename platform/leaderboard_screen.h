// The desktop game service's own leaderboard screen: every board the service knows in tabs,
// the all-time, weekly and daily spans, the best entries with their dates (the player's row
// added below the list when it is not among them), and the player's name with a field to
// change it. Modal; closed with its close button or the back key.
#pragma once

#include "engine/base/clock.h"
#include "engine/base/handle.h"
#include "engine/base/scene.h"
#include "platform/game_services.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

class LocalGameServices;
class LeaderboardScreen;

// Runs the screen once a frame after the game's Updates; lives on the screen's canvas.
class LeaderboardOverlay : public Component {
  public:
    void SetScreen(LeaderboardScreen* screen) { screen_ = screen; }

  protected:
    // In the Updates, before any screen under the leaderboards reads the back key.
    void Update() override;

  private:
    LeaderboardScreen* screen_ = nullptr;
};

class LeaderboardScreen {
  public:
    // Names the headless runner and tests find the controls by.
    static constexpr const char* kCloseButton = "LeaderboardClose";
    // The player's name: a press starts typing a new one, a second press keeps it.
    static constexpr const char* kNameButton = "LeaderboardName";
    // Tabs are "LeaderboardBoard0".. and "LeaderboardSpan0".. (all time, week, today).
    static std::string BoardTabName(int index);
    static std::string SpanTabName(int index);
    // The most rows listed before the player's own.
    static constexpr int kTopRows = 10;

    explicit LeaderboardScreen(LocalGameServices& services);
    ~LeaderboardScreen();
    LeaderboardScreen(const LeaderboardScreen&) = delete;
    LeaderboardScreen& operator=(const LeaderboardScreen&) = delete;

    // Builds the screen in the current scene (nothing without one), on the first board.
    void Open();
    // Takes it off the screen.
    void Close();
    bool IsOpen() const { return static_cast<bool>(root_); }

    void SelectBoard(int index);
    void SelectSpan(LeaderboardTimeSpan span);
    int SelectedBoard() const { return board_; }
    LeaderboardTimeSpan SelectedSpan() const { return span_; }
    // The rows listed now, as shown (the player's row last when it is added below).
    const std::vector<LeaderboardEntry>& ListedRows() const { return listed_; }

    // Once a frame, in the Updates: while a name is typed the keyboard's text goes to it,
    // Enter keeps it and the back key gives it up; otherwise the back key closes the screen.
    // The back press is claimed either way, so the screen under it does not act on it.
    void TakeKeys();

    // The name field: typing starts with the current name; Commit stores what was typed
    // (cleaned; an empty field keeps the old name) and shows it on every entry.
    void BeginNameEdit();
    void CommitName();
    void CancelNameEdit();
    bool EditingName() const { return editing_; }
    const std::string& NameDraft() const { return draft_; }
    // Adds typed text to the field: Input::kTypedErase takes the last character away,
    // Input::kTypedEnter commits, control characters are dropped, and the field holds at
    // most LeaderboardStore::kMaxNameBytes.
    void Type(std::string_view typed);

  private:
    void Build();
    void Refresh();
    void RefreshName();

    LocalGameServices* services_;
    Ref<SceneObject> root_;
    Ref<SceneObject> list_;
    std::vector<Ref<SceneObject>> boardTabs_;
    std::vector<Ref<SceneObject>> spanTabs_;
    int board_ = 0;
    LeaderboardTimeSpan span_ = LeaderboardTimeSpan::AllTime;
    std::vector<LeaderboardEntry> listed_;
    Ref<SceneObject> nameLine_;
    Ref<SceneObject> nameHint_;
    bool editing_ = false;
    std::string draft_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// "12 345": digits grouped by threes with a space, as every language of the game reads.
std::string GroupDigits(std::int64_t value);
// When an entry was reported, as its row shows it: the time of day ("09:05") for a game of
// the day of `now`, otherwise the date ("2024-03-07"), which reads the same in every language.
std::string EntryDate(DateTime at, DateTime now);

}  // namespace engine::platform
