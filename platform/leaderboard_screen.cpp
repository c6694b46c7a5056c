/*
 * Runs the leaderboard overlay: its tabs, score rows, editable player name and keys. Open builds
 * the fixed widgets once, then Refresh queries the store for the chosen board and span and makes
 * the rows; a tab press changes the selection and calls Refresh again. The overlay component's
 * Update drives TakeKeys, which feeds typed text to the name draft while editing and otherwise
 * lets back close the screen. Widgets are held through handles that may come back empty, so they
 * are checked before use, and Close resets them. Button handlers also carry a weak token that they
 * lock before acting.
 */
#include "platform/leaderboard_screen.h"

#include "core/draw_order.h"
#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "platform/house_art.h"
#include "platform/leaderboard_store.h"
#include "platform/local_game_services.h"
#include "platform/overlay_widgets.h"
#include "platform/platform_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace engine::platform {

namespace {

constexpr Color kPanel{0.09f, 0.11f, 0.25f, 0.98f};
constexpr Color kGold{1.0f, 0.80f, 0.28f, 1};
constexpr Color kInk{0.08f, 0.07f, 0.16f, 1};
constexpr Color kTabIdle{1, 1, 1, 0.10f};
constexpr Color kRowPlayer{0.30f, 0.55f, 1.0f, 0.42f};
constexpr Color kRowEven{1, 1, 1, 0.05f};
// Indexed by rank - 1, so ranks 1 to 3 are the valid ones.
constexpr Color kMedals[3] = {
    {1.0f, 0.80f, 0.28f, 1}, {0.80f, 0.84f, 0.90f, 1}, {0.86f, 0.56f, 0.34f, 1}};
// The step from one row to the next. The row itself is drawn 6 shorter, 44, which leaves the gap
// between panels.
constexpr float kRowHeight = 50;
// The span tabs start 200 down and are 44 high, so they end at 244 and 18 stays free above the
// list.
constexpr float kListTop = 262;  // below the header and both tab rows, from the panel's top
// The name field is 76 high and sits 12 above the panel's bottom, so it reaches 88 and 8 stays
// free under the list.
constexpr float kFooter = 96;  // the name and its field under the list
constexpr Color kMuted{1, 1, 1, 0.6f};

// kSpanText and the span tabs follow this same order; a change here must be made there too, or a
// tab's text and its query part ways.
constexpr LeaderboardTimeSpan kSpans[3] = {LeaderboardTimeSpan::AllTime,
                                           LeaderboardTimeSpan::Weekly, LeaderboardTimeSpan::Daily};
constexpr TextId kSpanText[3] = {TextId::AllTime, TextId::ThisWeek, TextId::Today};

// A row of equal pills under `parent`'s top edge; the selected one is gold.
void StyleTab(SceneObject& tab, bool selected) {
    if (UISprite* s = tab.GetComponent<UISprite>()) s->SetColor(selected ? kGold : kTabIdle);
    if (Label* l = tab.GetComponentInChildren<Label>())
        l->SetColor(selected ? kInk : Color::White());
}

}  // namespace

// Splits the digits into groups of three counted from the right: 1234567 has 7 digits, so a space
// goes in where 6 and then 3 remain, giving "1 234 567". The sign is added last, so it never
// counts as a digit.
std::string GroupDigits(std::int64_t value) {
    const bool negative = value < 0;
    // Through unsigned so that the most negative value has a magnitude.
    std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The i > 0 test keeps a space from the front when the length is itself a multiple of
        // three, as in 123456.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// An entry from the same calendar day as `now` shows its time, such as "09:05"; any other shows
// its date. The test compares days, not elapsed hours, so a score from late last evening already
// shows a date.
std::string EntryDate(DateTime at, DateTime now) {
    char buf[24];
    if (at.Date() == now.Date()) {
        std::snprintf(buf, sizeof buf, "%02d:%02d", at.Hour(), at.Minute());
    } else {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", at.Year(), at.Month(), at.Day());
    }
    return buf;
}

// The pointer is null once Close has let go of the screen, while this object may still live until
// the frame ends.
void LeaderboardOverlay::Update() {
    if (screen_) screen_->TakeKeys();
}

std::string LeaderboardScreen::BoardTabName(int index) {
    return "LeaderboardBoard" + std::to_string(index);
}
std::string LeaderboardScreen::SpanTabName(int index) {
    return "LeaderboardSpan" + std::to_string(index);
}

LeaderboardScreen::LeaderboardScreen(LocalGameServices& services) : services_(&services) {}

// Without this the overlay object would keep a pointer to a destroyed screen and call it on its
// next Update.
LeaderboardScreen::~LeaderboardScreen() {
    Close();
}

// Does nothing when already open or when there is no current scene. Each opening starts at the
// first board and all time. Build must come first: Refresh returns at once without a list, and it
// is Refresh that marks the selected tabs.
void LeaderboardScreen::Open() {
    if (root_ || !Scene::Current()) return;
    board_ = 0;
    span_ = LeaderboardTimeSpan::AllTime;
    Build();
    Refresh();
}

// May be called repeatedly, and the destructor does so after an ordinary close. The fields are
// reset even if the root object is already gone. An unfinished name draft is dropped, not saved.
void LeaderboardScreen::Close() {
    if (SceneObject* root = root_.Get()) {
        // Detached before Destroy, because the object goes only at the end of the frame and could
        // still be updated.
        if (auto* overlay = root->GetComponent<LeaderboardOverlay>()) overlay->SetScreen(nullptr);
        root->GetScene().Destroy(*root);
    }
    root_.Reset();
    list_.Reset();
    nameLine_.Reset();
    nameHint_.Reset();
    editing_ = false;
    draft_.clear();
    boardTabs_.clear();
    spanTabs_.clear();
    listed_.clear();
}

void LeaderboardScreen::TakeKeys() {
    if (!root_) return;
    // While editing, back ends the edit alone; a second press is needed to close the screen. If
    // Enter in the same typed text has already committed the name, the cancel does nothing, but
    // back is still claimed, so the screen stays open.
    if (editing_) {
        if (const std::string_view typed = Input::TypedText(); !typed.empty()) Type(typed);
        if (Input::BackPressed()) {
            CancelNameEdit();
            Input::ClaimBack();
        }
        return;
    }
    if (Input::BackPressed()) {
        // Closing goes through the services, as the close button does. No member of this screen is
        // touched after the call.
        services_->CloseLeaderboardUI();
        Input::ClaimBack();
    }
}

void LeaderboardScreen::BeginNameEdit() {
    if (!root_ || editing_) return;
    editing_ = true;
    // The draft starts from the current name, so the player amends it instead of typing it afresh.
    draft_ = services_->PlayerName();
    RefreshName();
}

void LeaderboardScreen::CancelNameEdit() {
    if (!editing_) return;
    editing_ = false;
    draft_.clear();
    RefreshName();
}

void LeaderboardScreen::CommitName() {
    if (!editing_) return;
    // Cleared before RefreshName, which would otherwise still show the draft and its cursor.
    editing_ = false;
    // An emptied field is a slip, not a wish to be called "Player".
    if (draft_.find_first_not_of(' ') != std::string::npos) services_->SetLocalPlayerName(draft_);
    draft_.clear();
    RefreshName();
    // The rows show player names, so they are queried again.
    Refresh();
}

// Works through the typed bytes in order, so erasures apply to what came before them. Enter
// commits at once and the bytes after it are ignored.
void LeaderboardScreen::Type(std::string_view typed) {
    if (!editing_) return;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == Input::kTypedEnter) {
            CommitName();
            return;
        }
        if (c == Input::kTypedErase) {
            // Back over one whole UTF-8 character.
            while (!draft_.empty() && (static_cast<unsigned char>(draft_.back()) & 0xC0) == 0x80)
                draft_.pop_back();
            // The loop above took the trailing bytes; this takes the lead byte, or a plain ASCII
            // character. "é" is C3 A9: the loop drops A9, this drops C3.
            if (!draft_.empty()) draft_.pop_back();
            continue;
        }
        // A character of several bytes arrives over several passes, so cleaning has to wait until
        // the loop is done; sooner, it would see half a character.
        draft_ += c;
    }
    // Control characters and damaged sequences go, and the length stays within a name's.
    // Spaces at the ends stay while typing: "Ada " is on its way to "Ada Lovelace".
    const bool trailingSpace = !draft_.empty() && draft_.back() == ' ';
    // A draft of nothing but spaces becomes empty without going through CleanName.
    std::string clean = draft_.find_first_not_of(' ') == std::string::npos
                            ? std::string()
                            : LeaderboardStore::CleanName(draft_);
    // At most one space is put back, and only below the byte limit, so the draft can't grow past
    // it.
    if (trailingSpace && !clean.empty() && clean.size() < LeaderboardStore::kMaxNameBytes)
        clean += ' ';
    draft_ = std::move(clean);
    RefreshName();
}

void LeaderboardScreen::RefreshName() {
    if (SceneObject* line = nameLine_.Get()) {
        if (Label* l = line->GetComponentInChildren<Label>()) {
            // The "|" stands for the cursor, which is always at the end; it is added to the shown
            // text only and never enters the draft.
            l->SetText(editing_ ? Format(Text(TextId::YourName), draft_ + "|")
                                : Format(Text(TextId::PlayerLine), services_->PlayerName()));
            l->SetColor(editing_ ? kGold : Color::White());
        }
    }
    if (SceneObject* hint = nameHint_.Get()) {
        if (Label* l = hint->GetComponentInChildren<Label>()) {
            l->SetText(editing_ ? Text(TextId::NameHint) : Text(TextId::ChangeName));
        }
    }
}

// The range check keeps board_ a valid index for Refresh, which uses it unchecked. Choosing the
// current board again is ignored and saves a rebuild.
void LeaderboardScreen::SelectBoard(int index) {
    const int count = static_cast<int>(services_->Boards().size());
    if (index < 0 || index >= count || index == board_) return;
    board_ = index;
    Refresh();
}

void LeaderboardScreen::SelectSpan(LeaderboardTimeSpan span) {
    if (span == span_) return;
    span_ = span;
    Refresh();
}

// Makes the fixed widgets and leaves out the rows and the tab highlight, which are Refresh's work.
// Needs a current scene, which Open has checked.
void LeaderboardScreen::Build() {
    SceneObject& root =
        MakeOverlayCanvas(*Scene::Current(), "Leaderboards", draw_order::kLeaderboardCanvas);
    root.AddComponent<LeaderboardOverlay>().SetScreen(this);
    root_ = root;
    SceneObject& dim = Fill(root.GetTransform(), "LeaderboardScreen");
    UIRect& dimRect = EnsureRect(dim);
    dimRect.SetPointerTarget(true);
    dimRect.SetModal(true);
    dim.AddComponent<UISprite>().SetColor(Color{0.01f, 0.01f, 0.05f, 0.72f});

    SceneObject& panel = Fill(dim.GetTransform(), "Panel", 16);
    AddRoundedPanel(panel, kPanel, 28);
    Transform& p = panel.GetTransform();

    SceneObject& crown = Place(p, "Crown", {44, 44}, Anchor::Top, {0, -20});
    AddPicture(crown, Crown(), kGold);
    SceneObject& title = Place(p, "Title", {400, 56}, Anchor::Top, {0, -64});
    AddText(title, Text(TextId::Leaderboards), 42, kGold).SetShadow({0, -3}, {0, 0, 0, 0.5f});
    // The objects go at the end of the frame; a click in between must not reach a screen
    // that is gone.
    const std::weak_ptr<int> alive = alive_;
    // A copy of the pointer, so that the close handler doesn't need `this`.
    LocalGameServices* services = services_;
    MakeCloseButton(p, kCloseButton, 56, Anchor::TopRight, {-16, -16}, [services, alive] {
        if (alive.lock()) services->CloseLeaderboardUI();
    });

    // Board tabs, then span tabs.
    const auto& boards = services_->Boards();
    // The reference width less the panel's margin of 16 and a padding of 20 on both sides.
    const float inner = Canvas::kReferenceWidth - 2 * 16 - 2 * 20;
    // At least 1, so that the width below never divides by zero when there are no boards.
    const int n = std::max(1, static_cast<int>(boards.size()));
    const float gap = 8;
    // Two boards have one gap of 8 between them, so each tab gets (inner - 8) / 2 and the last one
    // ends exactly at the right padding.
    const float tabWidth = (inner - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
    for (int i = 0; i < static_cast<int>(boards.size()); ++i) {
        const float x = 20 + static_cast<float>(i) * (tabWidth + gap);
        SceneObject& tab = Place(p, BoardTabName(i), {tabWidth, 54}, Anchor::TopLeft, {x, -136});
        AddRoundedPanel(tab, kTabIdle, 27);
        SceneObject& text = Fill(tab.GetTransform(), "Text", 6);
        AddText(text, boards[static_cast<std::size_t>(i)].title, 24, Color::White());
        tab.AddComponent<Button>().OnClick.Add([this, alive, i] {
            if (alive.lock()) SelectBoard(i);
        });
        // Pushed in board order: Refresh compares the position in this vector with board_.
        boardTabs_.push_back(tab);
    }
    const float spanWidth = (inner - gap * 2) / 3;
    for (int i = 0; i < 3; ++i) {
        const float x = 20 + static_cast<float>(i) * (spanWidth + gap);
        SceneObject& tab = Place(p, SpanTabName(i), {spanWidth, 44}, Anchor::TopLeft, {x, -200});
        AddRoundedPanel(tab, kTabIdle, 22);
        SceneObject& text = Fill(tab.GetTransform(), "Text", 6);
        AddText(text, Text(kSpanText[i]), 20, Color::White());
        const LeaderboardTimeSpan span = kSpans[i];
        tab.AddComponent<Button>().OnClick.Add([this, alive, span] {
            if (alive.lock()) SelectSpan(span);
        });
        spanTabs_.push_back(tab);
    }

    SceneObject& list = CreateUIObject("List", p, {0, 0});
    UIRect& listRect = EnsureRect(list);
    listRect.SetPivot(Anchor::TopLeft);
    // Insets from the panel's edges: left, bottom, right, top. The list's height thus follows the
    // panel's, and Refresh derives the number of rows from it.
    listRect.Stretch(20, kFooter, 20, kListTop);
    list_ = list;

    // The name, and under it what a press on it does: the whole strip is the field's button.
    SceneObject& field = Place(p, kNameButton, {480, 76}, Anchor::Bottom, {0, 12});
    AddRoundedPanel(field, kTabIdle, 20);
    SceneObject& line = Place(field.GetTransform(), "Line", {456, 36}, Anchor::Top, {0, -6});
    AddText(line, "", 24, Color::White());
    nameLine_ = line;
    SceneObject& hint = Place(field.GetTransform(), "Hint", {456, 26}, Anchor::Bottom, {0, 8});
    AddText(hint, "", 18, kMuted);
    nameHint_ = hint;
    // One button does both: the first press starts the edit, the next one commits it just as Enter
    // does.
    field.AddComponent<Button>().OnClick.Add([this, alive] {
        if (!alive.lock()) return;
        if (editing_) {
            CommitName();
        } else {
            BeginNameEdit();
        }
    });
    // Both labels were made with empty text and get their words here.
    RefreshName();
}

// Restyles the tabs and makes the rows for the current board and span. Does nothing while the
// screen is closed.
void LeaderboardScreen::Refresh() {
    SceneObject* list = list_.Get();
    if (!list) return;
    for (std::size_t i = 0; i < boardTabs_.size(); ++i) {
        if (SceneObject* tab = boardTabs_[i].Get()) StyleTab(*tab, static_cast<int>(i) == board_);
    }
    for (std::size_t i = 0; i < spanTabs_.size(); ++i) {
        if (SceneObject* tab = spanTabs_[i].Get()) StyleTab(*tab, kSpans[i] == span_);
    }
    // The rows are made anew: a few dozen objects, only when the player changes the view.
    Transform& lt = list->GetTransform();
    while (lt.ChildCount() > 0) {
        SceneObject& child = lt.GetChild(0)->Object();
        // Destroy takes effect only at the end of the frame, so the child is unhooked first;
        // otherwise the child count would not fall and this loop would not end.
        child.GetTransform().SetParent(nullptr);
        list->GetScene().Destroy(child);
    }
    listed_.clear();

    const auto& boards = services_->Boards();
    if (boards.empty()) return;
    const float height = EnsureRect(*list).Size().y;
    // Whole rows that fit: a height of 620 gives 12. Never below 1, even for a list with no
    // height.
    const int fit = std::max(1, static_cast<int>(std::floor(height / kRowHeight)));
    ScoreQuery q;
    q.leaderboardId = boards[static_cast<std::size_t>(board_)].id;
    q.timeSpan = span_;
    q.rowCount = std::min(kTopRows, fit);
    const std::string me = services_->LocalUserId();
    const DateTime now = services_->Now();
    const ScoreResult r = services_->Store().Query(q, me, now);
    listed_ = r.rows;
    const bool playerListed =
        std::any_of(listed_.begin(), listed_.end(),
                    [&](const LeaderboardEntry& e) { return e.playerId == me; });
    // The player's own entry is added under the top rows only when none of those rows is the
    // player's.
    bool addPlayer = r.playerEntry && !playerListed;
    // The 2 stands for the gap and the player's row. With room for 12 and 11 rows listed, 13 would
    // be needed, so 10 are kept; with 10 listed, all stay.
    if (addPlayer && static_cast<int>(listed_.size()) + 2 > fit) {
        // No room for the gap and the player's row: the last top rows make way.
        const int keep = std::max(0, fit - 2);
        if (keep < static_cast<int>(listed_.size())) listed_.resize(static_cast<std::size_t>(keep));
    }

    if (listed_.empty() && !addPlayer) {
        SceneObject& empty = Place(lt, "Empty", {440, 60}, Anchor::Top, {0, -80});
        AddText(empty, Text(TextId::NoEntries), 26, kMuted);
        return;
    }
    float y = 0;
    // Lays out one row at the current y and moves y on by a row. `index` sets the object's name
    // and the striping, while the number shown is the entry's own rank.
    auto addRow = [&](const LeaderboardEntry& e, int index) {
        // Every entry may be the player's: the best one stands out.
        const bool mine = r.playerEntry && e.playerId == me && e.value == r.playerEntry->value &&
                          e.date == r.playerEntry->date;
        SceneObject& row = CreateUIObject("Row" + std::to_string(index), lt, {0, kRowHeight - 6});
        UIRect& rr = EnsureRect(row);
        rr.SetPivot(Anchor::TopLeft);
        // Pinned to the list's top edge and stretched over its width; the zero width in SetSize
        // adds nothing to that.
        rr.SetAnchors({0, 1}, {1, 1});
        rr.SetSize({0, kRowHeight - 6});
        row.GetTransform().SetLocalPosition({0, -y, 0});
        // Even rows get a faint stripe, and the player's best row its own colour whatever its
        // index.
        if (mine || index % 2 == 0) AddRoundedPanel(row, mine ? kRowPlayer : kRowEven, 14);
        Transform& t = row.GetTransform();
        SceneObject& rank = Place(t, "Rank", {38, 38}, Anchor::Left, {8, 0});
        const bool medal = e.rank >= 1 && e.rank <= 3;
        if (medal) AddPicture(rank, Disc(), kMedals[e.rank - 1]);
        SceneObject& rankText = Fill(rank.GetTransform(), "Text");
        // Ranks of three digits are set smaller to fit the 38-pixel badge.
        AddText(rankText, std::to_string(e.rank), e.rank > 99 ? 16.0f : 20.0f,
                medal ? kInk : Color{1, 1, 1, 0.75f});
        SceneObject& name = CreateUIObject("Name", t, {0, 0});
        UIRect& nr = EnsureRect(name);
        // In a row 44 high the name spans 17 to 47 from the bottom and the date below spans -4 to
        // 22; the boxes overlap a little. The left inset of 60 clears the badge, which ends at 46.
        nr.SetPivot(Anchor::BottomLeft);
        // The name over its date, so a long name keeps its size.
        nr.Stretch(60, 17, 150, -3);
        AddText(name, e.playerName, 22, mine ? kGold : Color::White(), TextAlign::Left);
        SceneObject& date = CreateUIObject("Date", t, {0, 0});
        UIRect& dr = EnsureRect(date);
        dr.SetPivot(Anchor::BottomLeft);
        dr.Stretch(60, -4, 150, 22);
        AddText(date, EntryDate(e.date, now), 17, kMuted, TextAlign::Left);
        SceneObject& value = Place(t, "Value", {140, 40}, Anchor::Right, {-12, 0});
        AddText(value, GroupDigits(e.value), 24, Color::White(), TextAlign::Right);
        y += kRowHeight;
    };
    for (std::size_t i = 0; i < listed_.size(); ++i) addRow(listed_[i], static_cast<int>(i));
    if (addPlayer) {
        // Takes a full row's height, as counted in the fit above.
        SceneObject& gap = CreateUIObject("Gap", lt, {40, kRowHeight});
        EnsureRect(gap).SetAnchor(Anchor::Top, true);
        gap.GetTransform().SetLocalPosition({0, -y, 0});
        AddText(gap, "···", 28, Color{1, 1, 1, 0.5f});
        y += kRowHeight;
        // The gap uses up one index: after 10 rows numbered 0 to 9, the player's row is 11.
        addRow(*r.playerEntry, static_cast<int>(listed_.size()) + 1);
        // Appended after the row is made, since the index above depends on the old size. listed_
        // then holds the entries shown, in their order on screen.
        listed_.push_back(*r.playerEntry);
    }
}

}  // namespace engine::platform
