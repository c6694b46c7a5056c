// What the house-ad provider puts on screen: the full-screen card (a backdrop, the "AD"
// badge, the promotion's title and big picture, the close control or the reward countdown
// ring), banner strips and native panels. A canvas of ours above the game's; the card is
// modal, so no press reaches the game's interface or field while it is up
// (Canvas::PointerOverInterface() and Canvas::ModalOpen() are true).
//
// The back key closes the card under the card's own rules. It is read after the game's
// Updates have run (in LateUpdate), so game code that leaves the back key alone while
// Canvas::ModalOpen() does not also act on the press that closed the card.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"
#include "platform/house_ads.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class UISprite;
}  // namespace engine

namespace engine::platform {

class HouseAdsPresenter;

// Runs the presenter once a frame after the game's Updates; lives on our canvas object.
class HouseAdsOverlay : public Component {
  public:
    void SetPresenter(HouseAdsPresenter* presenter) { presenter_ = presenter; }

  protected:
    // The back key first, before any screen under the card reads it.
    void Update() override;
    void LateUpdate() override;

  private:
    HouseAdsPresenter* presenter_ = nullptr;
};

class HouseAdsPresenter {
  public:
    // The card's close control, as the headless runner and tests find it.
    static constexpr const char* kCloseButton = "HouseAdClose";

    explicit HouseAdsPresenter(HouseAds& ads);
    ~HouseAdsPresenter();
    HouseAdsPresenter(const HouseAdsPresenter&) = delete;
    HouseAdsPresenter& operator=(const HouseAdsPresenter&) = delete;

    // Makes our canvas in the current scene when it has none (objects go with their scene).
    void Attach();
    // The back key: closes the card when it may close, and claims the press while a card is
    // up (the screen under the card must not act on it).
    void TakeBack();
    // The objects brought in line with the provider's state.
    void LateUpdate();
    // The objects brought in line with the provider's state.
    void Sync();

    // The card's objects, for tests: nullptr when no card is drawn.
    SceneObject* CardObject() const { return card_.Get(); }

  private:
    struct Strip {
        HouseAds::ViewInfo info;
        Ref<SceneObject> object;
    };
    void BuildCard(const HouseAds::Card& card);
    void UpdateCard();
    void SyncViews();
    SceneObject& BuildView(const HouseAds::ViewInfo& info);

    HouseAds* ads_;
    Ref<SceneObject> root_;
    Ref<HouseAdsOverlay> overlay_;
    Ref<SceneObject> card_;
    AdKind cardKind_ = AdKind::Interstitial;
    Ref<SceneObject> closeCountdown_;
    Ref<UISprite> closeRing_;
    Ref<Label> closeSeconds_;
    Ref<Button> close_;
    Ref<UISprite> rewardRing_;
    Ref<Label> rewardText_;
    Ref<Label> rewardSeconds_;
    int shownSeconds_ = -1;
    std::vector<Strip> strips_;
    std::vector<HouseAds::ViewInfo> visible_;  // SyncViews's list, kept for its room
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine::platform
