// Scripted stand-ins for the three platform services, for tests of the game code that drives
// them. Each records every call as a line of text and answers only when the test says so:
// nothing is loaded, signed in or reported until a Fire*/Complete* call makes it so, and
// every callback can be fired at will (the services' events are public too).
//
// Link the test program with tx_platform (the interfaces live there).
#pragma once

#include "platform/ads_sdk.h"
#include "platform/device_bridge.h"
#include "platform/game_services.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

namespace fake_detail {
// Words rather than the 1 or 0 that std::to_string would give, since tests match whole recorded
// lines such as "SetAutoRetry interstitial true".
inline std::string Bool(bool b) {
    return b ? "true" : "false";
}
// A value other than Top reads as "bottom".
inline std::string Position(engine::platform::AdPosition p) {
    return p == engine::platform::AdPosition::Top ? "top" : "bottom";
}
}  // namespace fake_detail

// ---- advertising

class FakeAdsSdk;

// View and fake point at each other with raw pointers: the view lists itself in the fake's
// banners, and whichever dies first clears its side. The member bodies stand below FakeAdsSdk
// because they need its full definition.
class FakeBannerView final : public engine::platform::BannerView {
  public:
    FakeBannerView(FakeAdsSdk& sdk, engine::platform::AdPosition position, int id);
    ~FakeBannerView() override;
    void Load() override;
    void Show() override;
    void Hide() override;
    void Destroy() override;
    // Destroy leaves shown as it was, so both flags count: a Show after Destroy sets shown again,
    // yet the view stays invisible.
    bool IsVisible() const override { return shown && !destroyed; }
    engine::platform::AdPosition Position() const override { return position; }

    // Null once the fake is gone. Each use checks it first, while the flags below keep changing
    // without it.
    FakeAdsSdk* sdk;
    engine::platform::AdPosition position;
    int id;
    bool loadCalled = false;
    bool shown = false;
    bool destroyed = false;
};

// Keeps neither position nor size; those can be read from the "CreateNative" line that carries the
// same id.
class FakeNativeView final : public engine::platform::NativeAdView {
  public:
    FakeNativeView(FakeAdsSdk& sdk, int id);
    ~FakeNativeView() override;
    void Load() override;
    void Destroy() override;

    FakeAdsSdk* sdk;
    int id;
    bool loadCalled = false;
    bool destroyed = false;
};

// Calls from the game leave a line in calls and the Fire functions play the service's side, so
// Load and Show change neither loaded nor showing. A test has to follow them with the matching
// Fire call.
class FakeAdsSdk final : public engine::platform::AdsSdk {
  public:
    using AdKind = engine::platform::AdKind;
    using AdError = engine::platform::AdError;

    FakeAdsSdk() = default;
    // Views may outlive the fake; they stop recording.
    ~FakeAdsSdk() override;

    // Every call, e.g. "Initialize", "Load interstitial", "Show rewarded video",
    // "SetAutoRetry interstitial true", "CreateBanner top #1", "Banner #1 Show".
    std::vector<std::string> calls;
    // Counted apart from calls, so pumping does not add lines between the ones a test compares.
    int pumps = 0;

    // ---- what the fake answers

    // IsLoaded() of a kind; Fire* keep it in step, tests may also set it.
    bool loaded[engine::platform::kAdKindCount] = {};
    // Holds the result given to FireInitialized; Initialize() leaves it alone.
    bool initialized = false;
    // One flag for all kinds: FireOpened of any kind sets it and FireClosed of any kind clears it.
    bool showing = false;
    bool privacyDialog = false;
    engine::platform::PrivacyFlags privacy;

    // Changes the answer without raising an event, for a test that wants an ad ready without the
    // handlers running.
    void SetLoaded(AdKind kind, bool is) { loaded[Index(kind)] = is; }
    // Whether `line` was called.
    bool Called(const std::string& line) const {
        // The whole line has to match: "Load" does not find "Load interstitial".
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    int CountOf(const std::string& line) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), line));
    }

    // ---- callbacks, fired at will

    void FireInitialized(bool success, AdError error = {}) {
        // State changes before the event is raised, here and in the functions below, so a handler
        // that asks the fake already gets the new answer.
        initialized = success;
        Initialized.Raise(success, error);
    }
    void FireLoaded(AdKind kind) {
        SetLoaded(kind, true);
        Ad(kind).Loaded.Raise();
    }
    void FireLoadFailed(AdKind kind,
                        AdError error = {engine::platform::ad_error::kNoFill, "no fill"}) {
        // An ad of this kind that was ready stops being ready too.
        SetLoaded(kind, false);
        Ad(kind).LoadFailed.Raise(error);
    }
    void FireOpened(AdKind kind) {
        // Opening uses the ad up: the kind reads as not loaded until the next FireLoaded, also
        // after it is closed.
        SetLoaded(kind, false);
        showing = true;
        Ad(kind).Opened.Raise();
    }
    void FireOpenFailed(AdKind kind,
                        AdError error = {engine::platform::ad_error::kNotReady, "not ready"}) {
        // Leaves loaded and showing untouched, so an ad that was ready still reads as ready; a
        // test that wants it gone calls SetLoaded.
        Ad(kind).OpenFailed.Raise(error);
    }
    void FireClosed(AdKind kind) {
        // Cleared first so that a Closed handler which checks ShowingFullScreen() finds the screen
        // free.
        showing = false;
        Ad(kind).Closed.Raise();
    }
    void FireEarned(AdKind kind, engine::platform::AdReward reward = {"reward", 1}) {
        // The reward events belong to the two rewarded kinds; with another kind nothing is raised.
        if (kind == AdKind::RewardedVideo) RewardedVideo().Earned.Raise(reward);
        if (kind == AdKind::RewardedInterstitial) RewardedInterstitial().Earned.Raise(reward);
    }
    // The whole rewarded flow of a video watched to the end: opened, earned, closed.
    void FireWatchedToTheEnd(AdKind kind = AdKind::RewardedVideo) {
        // The reward comes while showing is still true and before Closed, so a handler that
        // settles the outcome on closing already knows of it. Nothing checks that the ad was
        // loaded or that Show was called.
        FireOpened(kind);
        FireEarned(kind);
        FireClosed(kind);
    }

    // Views alive now, in creation order, and how many were ever made.
    std::vector<FakeBannerView*> banners;
    std::vector<FakeNativeView*> natives;
    // Also the source of the ids, and not lowered when a view dies: after #1 is deleted the next
    // banner is #2, though banners then holds one view.
    int bannersCreated = 0;
    int nativesCreated = 0;

    // ---- AdsSdk
    void SetPrivacyDialogEnabled(bool enabled) override {
        privacyDialog = enabled;
        calls.push_back("SetPrivacyDialogEnabled " + fake_detail::Bool(enabled));
    }
    void SetPrivacyFlags(const engine::platform::PrivacyFlags& flags) override {
        privacy = flags;
        // With only consent given the line reads "SetPrivacyFlags underAge=false consent=true
        // doNotSell=false".
        calls.push_back("SetPrivacyFlags underAge=" + fake_detail::Bool(flags.underAgeOfConsent) +
                        " consent=" + fake_detail::Bool(flags.consentToPersonalisedAds) +
                        " doNotSell=" + fake_detail::Bool(flags.doNotSell));
    }
    void Initialize() override { calls.push_back("Initialize"); }
    bool IsInitialized() const override { return initialized; }
    std::unique_ptr<engine::platform::BannerView> CreateBanner(
        engine::platform::AdPosition position) override {
        // Incremented before use, so the first banner is #1.
        const int id = ++bannersCreated;
        calls.push_back("CreateBanner " + fake_detail::Position(position) + " #" +
                        std::to_string(id));
        // The constructor puts the view into banners, so a test can reach it there while the
        // caller owns it.
        return std::make_unique<FakeBannerView>(*this, position, id);
    }
    std::unique_ptr<engine::platform::NativeAdView> CreateNative(
        engine::platform::AdPosition position, int widthPixels, int heightPixels) override {
        const int id = ++nativesCreated;
        // A first native ad of 320 by 100 pixels at the bottom gives "CreateNative bottom 320x100
        // #1".
        calls.push_back("CreateNative " + fake_detail::Position(position) + " " +
                        std::to_string(widthPixels) + "x" + std::to_string(heightPixels) + " #" +
                        std::to_string(id));
        return std::make_unique<FakeNativeView>(*this, id);
    }
    void Pump(float) override { ++pumps; }
    bool ShowingFullScreen() const override { return showing; }

  protected:
    void LoadAd(AdKind kind) override {
        calls.push_back(std::string("Load ") + engine::platform::AdKindName(kind));
    }
    bool AdLoaded(AdKind kind) const override { return loaded[Index(kind)]; }
    // Recorded even when no ad of the kind is loaded, so a test can catch a Show that came too
    // early.
    void ShowAd(AdKind kind) override {
        calls.push_back(std::string("Show ") + engine::platform::AdKindName(kind));
    }
    // The setting is kept for AdAutoRetry to return, but the fake does no retrying: after
    // FireLoadFailed a new load is up to the test or the game.
    void SetAdAutoRetry(AdKind kind, bool on) override {
        autoRetry[Index(kind)] = on;
        calls.push_back(std::string("SetAutoRetry ") + engine::platform::AdKindName(kind) + " " +
                        fake_detail::Bool(on));
    }
    bool AdAutoRetry(AdKind kind) const override { return autoRetry[Index(kind)]; }

  private:
    // Relies on the kinds being numbered from 0 to below kAdKindCount; another value would index
    // outside loaded and autoRetry.
    static std::size_t Index(AdKind kind) { return static_cast<std::size_t>(kind); }
    bool autoRetry[engine::platform::kAdKindCount] = {};
};

// Runs while the two lists still exist. Without it, a view that outlives the fake would erase
// itself from a list that is gone.
inline FakeAdsSdk::~FakeAdsSdk() {
    for (FakeBannerView* b : banners) b->sdk = nullptr;
    for (FakeNativeView* n : natives) n->sdk = nullptr;
}

inline FakeBannerView::FakeBannerView(FakeAdsSdk& s, engine::platform::AdPosition p, int i)
    : sdk(&s), position(p), id(i) {
    sdk->banners.push_back(this);
}
inline FakeBannerView::~FakeBannerView() {
    // Leaving the list is tied to the object's end, not to Destroy(): a destroyed view whose owner
    // still holds it stays in banners.
    if (sdk) std::erase(sdk->banners, this);
}
inline void FakeBannerView::Load() {
    // The flag is set before the check on sdk, so it is right even after the fake has gone; the
    // other calls do the same.
    loadCalled = true;
    if (sdk) sdk->calls.push_back("Banner #" + std::to_string(id) + " Load");
}
inline void FakeBannerView::Show() {
    shown = true;
    if (sdk) sdk->calls.push_back("Banner #" + std::to_string(id) + " Show");
}
inline void FakeBannerView::Hide() {
    shown = false;
    if (sdk) sdk->calls.push_back("Banner #" + std::to_string(id) + " Hide");
}
inline void FakeBannerView::Destroy() {
    // Marks the view only; the object lives until its owner deletes it. A second Destroy records a
    // second line.
    destroyed = true;
    if (sdk) sdk->calls.push_back("Banner #" + std::to_string(id) + " Destroy");
}

inline FakeNativeView::FakeNativeView(FakeAdsSdk& s, int i) : sdk(&s), id(i) {
    sdk->natives.push_back(this);
}
inline FakeNativeView::~FakeNativeView() {
    // As with banners, a view leaves the list when it is deleted, not when Destroy() is called.
    if (sdk) std::erase(sdk->natives, this);
}
inline void FakeNativeView::Load() {
    loadCalled = true;
    if (sdk) sdk->calls.push_back("Native #" + std::to_string(id) + " Load");
}
inline void FakeNativeView::Destroy() {
    destroyed = true;
    if (sdk) sdk->calls.push_back("Native #" + std::to_string(id) + " Destroy");
}

// ---- game services

class FakeGameServices final : public engine::platform::GameServicesClient {
  public:
    using ScoreResult = engine::platform::ScoreResult;
    using ScoreQuery = engine::platform::ScoreQuery;

    // Every call, e.g. "Activate", "Authenticate", "SignOut", "ShowLeaderboardUI",
    // "LoadScores endless all time public player-centred 1", "ReportScore endless 120".
    std::vector<std::string> calls;

    // Kept for tests to read; the other methods here work the same whether or not Activate came
    // first.
    bool activated = false;
    bool authenticated = false;
    // Within this class only SignOut clears it, so a test that plays the user closing the board
    // sets it to false itself.
    bool showingUI = false;
    std::string userId = "fake-player";
    std::string userName = "Fake Player";

    // A waiting load: its query stays readable, so a test can check what was asked before
    // answering.
    struct Load {
        ScoreQuery query;
        ScoresCallback done;
    };
    struct Report {
        std::int64_t value = 0;
        std::string leaderboardId;
        ReportCallback done;
    };
    // Requests not yet answered, oldest first.
    std::vector<AuthCallback> pendingAuth;
    std::vector<Load> pendingLoads;
    std::vector<Report> pendingReports;

    bool Called(const std::string& line) const {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    int CountOf(const std::string& line) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), line));
    }

    // Answer of KeepSignedOutGame (a phone's service keeps nothing).
    bool keepsSignedOutGames = false;
    bool KeepSignedOutGame(std::int64_t value, const std::string& leaderboardId) override {
        // The board comes before the value, the reverse of the arguments: 120 on "endless" is
        // recorded as "KeepSignedOutGame endless 120".
        calls.push_back("KeepSignedOutGame " + leaderboardId + " " + std::to_string(value));
        return keepsSignedOutGames;
    }

    // Answers every waiting sign-in; success signs the user in.
    void CompleteAuth(bool success, const std::string& message = {}) {
        // A failure leaves authenticated as it was; it does not sign out a user who is already in.
        if (success) authenticated = true;
        // The list is emptied before any callback runs. A callback that calls Authenticate again
        // then queues for the next CompleteAuth, instead of growing the vector this loop walks.
        std::vector<AuthCallback> waiting = std::move(pendingAuth);
        pendingAuth.clear();
        for (AuthCallback& cb : waiting) {
            if (cb) cb(success, message);
        }
    }
    // Answers the oldest waiting load with `result` (its query filled in when empty).
    void CompleteLoad(ScoreResult result) {
        if (pendingLoads.empty()) return;
        // Taken off the queue before its callback runs, so a callback that loads again adds to the
        // end and does not disturb this answer.
        Load load = std::move(pendingLoads.front());
        pendingLoads.erase(pendingLoads.begin());
        // Lets a test pass NoRows() or PlayerEntry() without repeating the query, while a result
        // that names its own board goes through unchanged.
        if (result.query.leaderboardId.empty()) result.query = load.query;
        if (load.done) load.done(result);
    }
    // Answers the oldest waiting report.
    void CompleteReport(bool success) {
        if (pendingReports.empty()) return;
        Report report = std::move(pendingReports.front());
        pendingReports.erase(pendingReports.begin());
        // An empty callback is skipped, but its report still counts as answered and leaves the
        // queue.
        if (report.done) report.done(success);
    }
    // A successful answer holding just the player's own entry.
    ScoreResult PlayerEntry(std::int64_t value, int rank) const {
        // Uses userId and userName directly, so the entry carries the player's id even while
        // signed out.
        ScoreResult r;
        r.success = true;
        engine::platform::LeaderboardEntry e;
        e.value = value;
        e.rank = rank;
        e.playerId = userId;
        e.playerName = userName;
        r.rows.push_back(e);
        r.playerEntry = e;
        // The board has to be at least as long as the rank: rank 7 gives 7 entries, though rows
        // holds one, and rank 0 still gives 1.
        r.totalEntries = std::max(rank, 1);
        return r;
    }
    // A successful answer without rows (the player has no score).
    static ScoreResult NoRows() {
        // Success with nothing in it is a different answer from a failed load, which a test makes
        // with success set to false.
        ScoreResult r;
        r.success = true;
        return r;
    }

    // ---- GameServicesClient
    void Activate() override {
        activated = true;
        calls.push_back("Activate");
    }
    bool IsActivated() const override { return activated; }
    bool IsAuthenticated() const override { return authenticated; }
    // The id is withheld until sign-in, so a test may set userId beforehand without it showing.
    std::string LocalUserId() const override { return authenticated ? userId : std::string(); }
    std::string LocalUserName() const override { return authenticated ? userName : std::string(); }
    void Authenticate(AuthCallback done) override {
        calls.push_back("Authenticate");
        // Queued even when the user is already signed in; the callback does not run inside this
        // call.
        pendingAuth.push_back(std::move(done));
    }
    void SignOut() override {
        calls.push_back("SignOut");
        // Requests still waiting stay queued: a later CompleteAuth(true) answers them and signs
        // the user in again.
        authenticated = false;
        showingUI = false;
    }
    void ShowLeaderboardUI() override {
        calls.push_back("ShowLeaderboardUI");
        showingUI = true;
    }
    bool ShowingLeaderboardUI() const override { return showingUI; }
    void LoadScores(const ScoreQuery& query, ScoresCallback done) override {
        using engine::platform::LeaderboardCollection;
        using engine::platform::LeaderboardStart;
        // The order is board, time span, collection, start, row count. A collection other than
        // Public reads "social", and a start other than PlayerCentered reads "top".
        calls.push_back(
            "LoadScores " + query.leaderboardId + " " +
            engine::platform::TimeSpanName(query.timeSpan) + " " +
            (query.collection == LeaderboardCollection::Public ? "public" : "social") + " " +
            (query.start == LeaderboardStart::PlayerCentered ? "player-centred" : "top") + " " +
            std::to_string(query.rowCount));
        pendingLoads.push_back({query, std::move(done)});
    }
    void ReportScore(std::int64_t value, const std::string& leaderboardId,
                     ReportCallback done) override {
        calls.push_back("ReportScore " + leaderboardId + " " + std::to_string(value));
        // Kept in the order of the struct's fields, value first, while the recorded line above
        // names the board first.
        pendingReports.push_back({value, leaderboardId, std::move(done)});
    }
    void Pump(float) override {}
};

// ---- device

class FakeDeviceBridge final : public engine::platform::DeviceBridge {
  public:
    // Every call, e.g. "ShareText Tundrix|body", "ShareImage /p.jpg|subject|text",
    // "OpenURL https://...", "Vibrate 25", "SaveScreenshotPNG /shots/a.png",
    // "SaveScreenshotJPEG /share.jpg 75".
    std::vector<std::string> calls;
    // The same durations as in the "Vibrate" lines and in the same order, as numbers a test can
    // compare without parsing text.
    std::vector<std::int64_t> vibrations;
    // What OpenURL and the screenshot saves answer.
    bool urlsOpen = true;
    bool screenshotsSucceed = true;
    // Answers CanVibrate and nothing else: Vibrate records the call even when this is false, which
    // shows whether the game asked first.
    bool canVibrate = true;

    bool Called(const std::string& line) const {
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }

    void ShareText(const std::string& subject, const std::string& body) override {
        // The bars are plain separators and are not escaped, so a bar inside the subject or body
        // looks like another one.
        calls.push_back("ShareText " + subject + "|" + body);
    }
    void ShareImage(const std::string& imagePath, const std::string& subject,
                    const std::string& text) override {
        calls.push_back("ShareImage " + imagePath + "|" + subject + "|" + text);
    }
    bool OpenURL(std::string_view url) override {
        // Recorded before the answer, so a refused address shows up in calls as well.
        calls.push_back("OpenURL " + std::string(url));
        return urlsOpen;
    }
    void ReportUnopenable(std::string_view url) override {
        calls.push_back("ReportUnopenable " + std::string(url));
    }
    void Vibrate(std::int64_t milliseconds) override {
        calls.push_back("Vibrate " + std::to_string(milliseconds));
        vibrations.push_back(milliseconds);
    }
    bool CanVibrate() const override { return canVibrate; }
    bool SaveScreenshotPNG(const std::string& path) override {
        // No file is written even when the answer is true, so a test whose game code reads the
        // picture back has to create it.
        calls.push_back("SaveScreenshotPNG " + path);
        return screenshotsSucceed;
    }
    // A default argument follows the static type: a call through DeviceBridge takes that class's
    // default, and this one applies to calls on the fake itself.
    bool SaveScreenshotJPEG(const std::string& path, int quality = 75) override {
        calls.push_back("SaveScreenshotJPEG " + path + " " + std::to_string(quality));
        return screenshotsSucceed;
    }
    void Pump(float) override {}
};

}  // namespace testing_support
