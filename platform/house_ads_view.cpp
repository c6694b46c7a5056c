/*
 * Turns the provider's advertising state into scene objects. The overlay component sits on the
 * canvas and passes the engine's updates to the presenter, which handles the back key first and
 * then compares what is drawn with what the provider reports. A card is built once and then
 * refreshed, while banner strips and native panels are rebuilt as a set when their list differs
 * from the drawn one. Nothing is drawn until Attach() has made a canvas, and a new scene needs
 * another call, since the canvas goes with its scene. Presses go back through PressClose(), where
 * the provider decides whether the card closes.
 */
#include "platform/house_ads_view.h"

#include "core/draw_order.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "platform/house_art.h"
#include "platform/overlay_widgets.h"
#include "platform/platform_text.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace engine::platform {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSoftWhite{1, 1, 1, 0.82f};
constexpr Color kShadow{0.02f, 0.02f, 0.08f, 0.55f};
constexpr Color kGold{1.0f, 0.84f, 0.32f, 1};
constexpr Color kInk{0.08f, 0.07f, 0.16f, 1};

// Our pill with a text, sized to the text.
SceneObject& MakeBadge(Transform& parent, std::string name, std::string_view text, float height,
                       Color fill, Color ink, Anchor anchor, Vec2 offset) {
    // The width of twice the height is provisional; the real one needs the label's measured text
    // and is set below.
    SceneObject& badge = Place(parent, std::move(name), {height * 2, height}, anchor, offset);
    AddRoundedPanel(badge, fill, height * 0.5f);
    SceneObject& label = Fill(badge.GetTransform(), "Text", 0);
    Label& l = AddText(label, text, height * 0.56f, ink);
    // The measurement below needs the text at its full size, not squeezed into the provisional
    // width.
    l.SetAutoShrink(false);
    // The pill grows with its text (German and Russian badges are long).
    const float textWidth = l.TextBounds().Size().x;
    // At height 40 a text 100 wide gives a pill of 136, and a very short text still gets the
    // minimum of 64.
    EnsureRect(badge).SetSize({std::max(height * 1.6f, textWidth + height * 0.9f), height});
    return badge;
}

}  // namespace

// The pointer is null once the presenter is gone, while this component can live on until the end
// of the frame.
void HouseAdsOverlay::Update() {
    if (presenter_) presenter_->TakeBack();
}

void HouseAdsOverlay::LateUpdate() {
    if (presenter_) presenter_->LateUpdate();
}

HouseAdsPresenter::HouseAdsPresenter(HouseAds& ads) : ads_(&ads) {}

// The overlay is cut loose before its object is destroyed: destruction takes effect at the end of
// the frame, so its updates may still run and must not reach a dead presenter. Both handles are
// empty when the scene has already taken the objects along.
HouseAdsPresenter::~HouseAdsPresenter() {
    if (HouseAdsOverlay* overlay = overlay_.Get()) overlay->SetPresenter(nullptr);
    if (SceneObject* root = root_.Get()) root->GetScene().Destroy(*root);
}

// Cheap to call repeatedly: it returns at once while the canvas lives, and without a current scene
// it leaves everything for a later call.
void HouseAdsPresenter::Attach() {
    if (root_ || !Scene::Current()) return;
    // The old canvas went with its scene: everything drawn on it is gone too.
    card_.Reset();
    strips_.clear();
    SceneObject& root = MakeOverlayCanvas(*Scene::Current(), "HouseAds", draw_order::kAdsCanvas);
    HouseAdsOverlay& overlay = root.AddComponent<HouseAdsOverlay>();
    overlay.SetPresenter(this);
    root_ = root;
    overlay_ = overlay;
}

// The press is claimed even when PressClose() refuses it. One second into an interstitial with a
// two-second close delay the card stays, yet the screen below must not take the key either.
void HouseAdsPresenter::TakeBack() {
    if (!ads_->ShownCard() || !Input::BackPressed()) return;
    ads_->PressClose();
    Input::ClaimBack();
}

void HouseAdsPresenter::LateUpdate() {
    // A card that came up in this frame's Updates still takes the key before the screens.
    TakeBack();
    Sync();
}

// The order matters: a card that ended goes first, then the views are brought up to date, and a
// new card is built after them so that it lands on top. UpdateCard() follows in the same call
// because BuildCard() leaves the countdown labels empty.
void HouseAdsPresenter::Sync() {
    if (!root_) return;
    const HouseAds::Card* card = ads_->ShownCard();
    if (card_ && (!card || card->kind != cardKind_)) {
        root_->GetScene().Destroy(*card_);
        // The object itself lasts until the end of the frame, so the handle is cleared by hand;
        // otherwise the test below would still see a card and not build the next one.
        card_.Reset();
    }
    SyncViews();
    if (card && !card_) BuildCard(*card);
    if (card_) UpdateCard();
}

void HouseAdsPresenter::BuildCard(const HouseAds::Card& card) {
    cardKind_ = card.kind;
    // No countdown shows -1, so the first UpdateCard() is sure to write its text.
    shownSeconds_ = -1;
    const bool rewarded = HouseAds::IsRewardedKind(card.kind);
    const Color accent = CreativeAccent(card.creative);

    SceneObject& root = Fill(root_->GetTransform(), "HouseAdCard");
    card_ = root;
    UIRect& rect = EnsureRect(root);
    rect.SetPointerTarget(true);
    rect.SetModal(true);
    AddPicture(root, CreativeBackdrop(card.creative));
    Transform& t = root.GetTransform();

    MakeBadge(t, "Badge", Text(TextId::AdBadge), 40, accent, kInk, Anchor::TopLeft, {24, -28});

    // Title, picture and the promotion's lines.
    SceneObject& brand = Place(t, "Brand", {500, 80}, Anchor::Top, {0, -110});
    Label& brandText = AddText(brand, HouseBrand(), 60, kGold);
    brandText.SetShadow({0, -4}, kShadow);
    SceneObject& picture = Place(t, "Picture", {400, 400}, Anchor::Center, {0, 50});
    AddPicture(picture, CreativePicture(card.creative)).SetPreserveAspect(true);
    SceneObject& headline = Place(t, "Headline", {480, 60}, Anchor::Bottom, {0, 262});
    AddText(headline, CreativeText(card.creative, CreativeLine::Headline), 40, kWhite)
        .SetShadow({0, -3}, kShadow);
    SceneObject& tagline = Place(t, "Tagline", {480, 40}, Anchor::Bottom, {0, 216});
    AddText(tagline, CreativeText(card.creative, CreativeLine::Tagline), 26, kSoftWhite);
    SceneObject& footer = Place(t, "Footer", {480, 30}, Anchor::Bottom, {0, 26});
    AddText(footer, HousePromotionLine(), 18, Color{1, 1, 1, 0.5f});

    // The objects go at the end of the frame; a click in between must not reach a provider
    // that is gone.
    auto close = [ads = ads_, alive = std::weak_ptr<int>(alive_)] {
        // alive_ belongs to the presenter, and the provider owns the presenter. Once the weak
        // pointer has expired, the raw `ads` pointer may no longer be used.
        if (alive.lock()) ads->PressClose();
    };
    if (rewarded) {
        // Closing early is allowed at once and forfeits the reward; the countdown sits in a
        // pill near the bottom.
        close_ = MakeCloseButton(t, kCloseButton, 60, Anchor::TopRight, {-24, -22}, close);
        SceneObject& pill = Place(t, "Reward", {330, 76}, Anchor::Bottom, {0, 80});
        AddRoundedPanel(pill, Color{0, 0, 0, 0.35f}, 38);
        SceneObject& ring = Place(pill.GetTransform(), "Ring", {60, 60}, Anchor::Left, {10, 0});
        AddPicture(ring, Ring(), Color{1, 1, 1, 0.22f});
        SceneObject& fill = Fill(ring.GetTransform(), "Fill");
        UISprite& fillSprite = AddPicture(fill, Ring(), accent);
        fillSprite.SetFillMethod(FillMethod::Radial360);
        rewardRing_ = fillSprite;
        SceneObject& seconds = Fill(ring.GetTransform(), "Seconds");
        rewardSeconds_ = AddText(seconds, "", 26, kWhite);
        SceneObject& text = Place(pill.GetTransform(), "Text", {240, 60}, Anchor::Right, {-16, 0});
        rewardText_ = AddText(text, "", 24, kWhite);
        SceneObject& hint = Place(t, "Hint", {480, 30}, Anchor::Bottom, {0, 168});
        AddText(hint, Text(TextId::WatchToEnd), 20, Color{1, 1, 1, 0.7f});
        // These parts belong to the other layout. A previous card may still exist until the end of
        // the frame, so its handles are dropped here rather than left to empty themselves.
        closeCountdown_.Reset();
        closeRing_.Reset();
        closeSeconds_.Reset();
    } else {
        // The close control appears once allowed; until then a ring runs down in its place.
        SceneObject& countdown = Place(t, "CloseCountdown", {60, 60}, Anchor::TopRight, {-24, -22});
        AddPicture(countdown, Disc(), Color{0.04f, 0.05f, 0.12f, 0.45f});
        SceneObject& ring = Fill(countdown.GetTransform(), "Ring", 4);
        UISprite& ringSprite = AddPicture(ring, Ring(), Color{1, 1, 1, 0.85f});
        ringSprite.SetFillMethod(FillMethod::Radial360);
        SceneObject& seconds = Fill(countdown.GetTransform(), "Seconds");
        closeSeconds_ = AddText(seconds, "", 26, kWhite);
        closeCountdown_ = countdown;
        closeRing_ = ringSprite;
        // Same size, corner and offset as the countdown above, because UpdateCard() shows exactly
        // one of the two.
        close_ = MakeCloseButton(t, kCloseButton, 60, Anchor::TopRight, {-24, -22}, close);
        rewardRing_.Reset();
        rewardText_.Reset();
        rewardSeconds_.Reset();
    }
}

// Rings move every frame, but texts are set only when the whole second changes, with shownSeconds_
// remembering the last one written. Rewarded cards return early, as their close button stays
// active from the start.
void HouseAdsPresenter::UpdateCard() {
    const HouseAdsSettings& s = ads_->Settings();
    if (HouseAds::IsRewardedKind(cardKind_)) {
        const double left = ads_->RewardSecondsLeft();
        // Rounds up, so 4.2 seconds left reads 5. The small subtraction absorbs rounding dust:
        // 3.0000001 reads 3 and not 4.
        const int whole = static_cast<int>(std::ceil(left - 1e-6));
        if (rewardRing_) {
            // The ring runs from full to empty, so 2 of 5 seconds left fill 0.4 of it. A countdown
            // of zero length gives an empty ring instead of a division by zero.
            rewardRing_->SetFillAmount(
                s.rewardSeconds > 0 ? static_cast<float>(left / s.rewardSeconds) : 0.0f);
        }
        if (whole != shownSeconds_) {
            shownSeconds_ = whole;
            const std::string n = std::to_string(std::max(whole, 0));
            if (rewardSeconds_) rewardSeconds_->SetText(n);
            if (rewardText_) rewardText_->SetText(Format(Text(TextId::RewardIn), n));
        }
        return;
    }
    const bool allowed = ads_->CloseAllowed();
    if (close_) close_->Object().SetActive(allowed);
    if (closeCountdown_) closeCountdown_->SetActive(!allowed);
    if (allowed) return;
    const double left = ads_->SecondsUntilClosable();
    if (closeRing_) {
        closeRing_->SetFillAmount(
            s.closeDelaySeconds > 0 ? static_cast<float>(left / s.closeDelaySeconds) : 0.0f);
    }
    const int whole = static_cast<int>(std::ceil(left - 1e-6));
    if (whole != shownSeconds_ && closeSeconds_) {
        shownSeconds_ = whole;
        // At least 1 is shown, since a 0 would promise a control that is not offered yet. A
        // two-second delay therefore reads 2, then 1, and then the button replaces it.
        closeSeconds_->SetText(std::to_string(std::max(whole, 1)));
    }
}

// Compares the provider's list with the drawn strips, index by index, and does nothing when they
// agree. Any difference, in order too, replaces all strips, so strips_ always mirrors one complete
// list.
void HouseAdsPresenter::SyncViews() {
    // Asked every frame while a banner shows: the list keeps its room between frames.
    std::vector<HouseAds::ViewInfo>& visible = visible_;
    visible.clear();
    ads_->ForEachVisibleView([&](const HouseAds::ViewInfo& v) { visible.push_back(v); });
    auto same = [](const HouseAds::ViewInfo& a, const HouseAds::ViewInfo& b) {
        return a.position == b.position && a.width == b.width && a.height == b.height &&
               a.creative == b.creative && a.native == b.native;
    };
    bool unchanged = visible.size() == strips_.size();
    for (std::size_t i = 0; unchanged && i < visible.size(); ++i) {
        // The handle is tested as well: a strip whose object has vanished has to be rebuilt even
        // though its description still matches.
        unchanged = same(visible[i], strips_[i].info) && strips_[i].object;
    }
    if (unchanged) return;
    for (Strip& s : strips_) {
        if (SceneObject* o = s.object.Get()) o->GetScene().Destroy(*o);
    }
    strips_.clear();
    for (const HouseAds::ViewInfo& v : visible) strips_.push_back({v, BuildView(v)});
    // Views draw below the card: the card is the canvas's last child.
    if (SceneObject* card = card_.Get()) {
        // Leaving the canvas and joining it again moves the card behind the new views in the child
        // list. Without this, a view loaded while a card is up would be drawn over it.
        card->GetTransform().SetParent(nullptr, false);
        card->GetTransform().SetParent(&root_->GetTransform(), false);
    }
}

// The provider measures in screen pixels and the canvas in its own units, so sizes are divided by
// the ratio of the two widths. On a screen twice the reference width, a native panel 100 pixels
// high becomes 50 units high.
SceneObject& HouseAdsPresenter::BuildView(const HouseAds::ViewInfo& info) {
    Renderer* renderer = Renderer::Current();
    const float screenWidth = renderer ? static_cast<float>(renderer->ScreenWidth()) : 540.0f;
    // The lower limit keeps the divisions below finite when the screen reports a width of zero.
    const float scale = std::max(0.01f, screenWidth / Canvas::kReferenceWidth);
    const float heightPx =
        info.native ? static_cast<float>(info.height)
                    : static_cast<float>(HouseAds::BannerHeight(static_cast<int>(screenWidth)));
    const float height = heightPx / scale;
    const float width = info.native ? static_cast<float>(info.width) / scale : 0.0f;
    const bool top = info.position == AdPosition::Top;

    SceneObject& view = CreateUIObject(info.native ? "HouseNative" : "HouseBanner",
                                       root_->GetTransform(), {width, height});
    UIRect& rect = EnsureRect(view);
    if (info.native) {
        rect.SetAnchor(top ? Anchor::Top : Anchor::Bottom, true);
    } else {
        // Full width, on the edge.
        rect.SetPivot(top ? Anchor::Top : Anchor::Bottom);
        // Both anchors lie on the same edge and span it from 0 to 1, so the width of 0 set next
        // means exactly as wide as the canvas.
        rect.SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
        rect.SetSize({0, height});
    }
    // Taps on an advertisement are the advertisement's, as on a phone.
    rect.SetPointerTarget(true);
    AddPicture(view, CreativeBackdrop(info.creative));
    Transform& t = view.GetTransform();
    const Color accent = CreativeAccent(info.creative);
    // The padding shrinks with low strips: a height of 50 gives 6, an icon of 38 and text starting
    // at 50. From a height of about 83 it stays at 10.
    const float pad = std::min(10.0f, height * 0.12f);
    const float icon = height - 2 * pad;
    SceneObject& picture = Place(t, "Picture", {icon, icon}, Anchor::Left, {pad, 0});
    AddPicture(picture, CreativePicture(info.creative)).SetPreserveAspect(true);
    const float textLeft = icon + 2 * pad;
    SceneObject& text = CreateUIObject("Text", t, {0, 0});
    UIRect& textRect = EnsureRect(text);
    textRect.SetPivot(Anchor::BottomLeft);
    textRect.Stretch(textLeft, pad, pad + 4, pad);
    // Only a native panel higher than 120 units has room for the tagline. At 200 the three boxes
    // take 60, 56 and 44. Exactly 120 still gets the two-line layout.
    if (info.native && height > 120) {
        SceneObject& brand = Place(text.GetTransform(), "Brand", {0, height * 0.3f}, Anchor::Top);
        // Replaces the single anchor point from Place() with a span across the text area, which is
        // why the box was given a width of 0.
        EnsureRect(brand).SetAnchors({0, 1}, {1, 1});
        AddText(brand, HouseBrand(), height * 0.2f, kGold, TextAlign::Left);
        SceneObject& head =
            Place(text.GetTransform(), "Headline", {0, height * 0.28f}, Anchor::Left);
        EnsureRect(head).SetAnchors({0, 0.5f}, {1, 0.5f});
        AddText(head, CreativeText(info.creative, CreativeLine::Headline), height * 0.16f, kWhite,
                TextAlign::Left);
        SceneObject& tag =
            Place(text.GetTransform(), "Tagline", {0, height * 0.22f}, Anchor::Bottom);
        EnsureRect(tag).SetAnchors({0, 0}, {1, 0});
        AddText(tag, CreativeText(info.creative, CreativeLine::Tagline), height * 0.11f, kSoftWhite,
                TextAlign::Left);
    } else {
        SceneObject& brand = Place(text.GetTransform(), "Brand", {0, height * 0.36f}, Anchor::Top);
        EnsureRect(brand).SetAnchors({0, 1}, {1, 1});
        AddText(brand, HouseBrand(), height * 0.3f, kGold, TextAlign::Left);
        SceneObject& head =
            Place(text.GetTransform(), "Headline", {0, height * 0.42f}, Anchor::Bottom);
        EnsureRect(head).SetAnchors({0, 0}, {1, 0});
        AddText(head, CreativeText(info.creative, CreativeLine::Headline), height * 0.3f, kWhite,
                TextAlign::Left);
    }
    MakeBadge(t, "Badge", Text(TextId::AdBadge), std::min(22.0f, height * 0.3f), accent, kInk,
              Anchor::TopRight, {-4, -4});
    return view;
}

}  // namespace engine::platform
