// The play display's screens and buttons: what Show brings up in each mode, back, pause,
// get-bonus and restart, the bonus buttons and their flights, and presses on the display
// that must not reach the gun.
#include "engine/ui/label.h"
#include "engine/ui/ui_sprite.h"
#include "field/ball.h"
#include "gun/laser.h"
#include "tests/ui/gameplay/gameplay_fixture.h"
#include "ui/text_localizer.h"

#include <gtest/gtest.h>

#include <string>

namespace gameplay_test {
namespace {

class ButtonsTest : public GameplayTest {
  public:
    BonusPanel& Panel() { return *play->BonusPanel; }
    static bool Up(const Menu* m) { return m && m->Active(); }
    static bool LabelUp(const engine::Ref<TextLocalizer>& t) {
        return t && t->label && t->label->Object().ActiveSelf();
    }
    // Waits out a menu's transition.
    void Settle(const Menu& m) {
        FramesUntil([&] { return !m.InProcess; }, 120);
    }
};

TEST_F(ButtonsTest, ShowBringsUpTheModesLabelsAndTheFirstLevelsHint) {
    Play(GameMode::Endless);
    EXPECT_TRUE(LabelUp(play->EndlessModeText));
    EXPECT_FALSE(LabelUp(play->AdventureModeText));
    EXPECT_FALSE(LabelUp(play->LevelNumText));
    EXPECT_EQ(play->EndlessModeText->LabelText(), "Endless Mode");
    EXPECT_FALSE(Up(ui->Info.Get()));

    // An Adventure run goes on where it was left: the saved field of its fourth level.
    Play(GameMode::Adventure);
    EXPECT_EQ(play->LastLevelNum, 1);
    GameData::SetCurrAdventureLevelNum(4);
    Play(GameMode::Adventure);
    EXPECT_TRUE(LabelUp(play->AdventureModeText));
    EXPECT_TRUE(LabelUp(play->LevelNumText));
    EXPECT_FALSE(LabelUp(play->EndlessModeText));
    EXPECT_EQ(play->LastLevelNum, 4);
    EXPECT_EQ(play->LevelNumText->LabelText(), "Level 4");

    Play(GameMode::Levels, 2);
    EXPECT_EQ(play->LevelNumText->LabelText(), "Level 2");
    EXPECT_FALSE(LabelUp(play->AdventureModeText));
    EXPECT_FALSE(Up(ui->Info.Get()));

    GameData::SetLanguage(kLanguageRussian);
    Play(GameMode::Levels, 1);
    EXPECT_EQ(play->LevelNumText->LabelText(), "Уровень 1");
    EXPECT_TRUE(Up(ui->Info.Get())) << "the first level opens with its hint";
    // The messages pop in, hold and go away by themselves.
    Seconds(3.5);
    EXPECT_FALSE(LabelUp(play->LevelNumText));

    // Once per installation: a retry does not bring it back.
    Play(GameMode::Levels, 1);
    EXPECT_FALSE(Up(ui->Info.Get())) << "a retry brings the hint back";
    EXPECT_TRUE(InfoMenu::InfoShown());
    InfoMenu::SetInfoShown(false);
    Play(GameMode::Levels, 1);
    EXPECT_TRUE(Up(ui->Info.Get())) << "a fresh installation shows it";
}

TEST_F(ButtonsTest, TheBonusPanelHoldsPlayWhileItIsUp) {
    Play(GameMode::Endless);
    play->OnGetBonusPressed();
    EXPECT_TRUE(Up(&Panel()));
    EXPECT_FALSE(Balls::Active);
    // A second press while it comes in is refused, and play stays held.
    play->OnGetBonusPressed();
    EXPECT_TRUE(Up(&Panel()));
    EXPECT_FALSE(Balls::Active);
    Settle(Panel());
    play->OnGetBonusPressed();
    EXPECT_TRUE(Panel().InProcess) << "hiding";
    EXPECT_TRUE(Balls::Active);
    Settle(Panel());
    EXPECT_FALSE(Up(&Panel()));

    // While paused the button only closes the hint.
    ui->Pause->Show();
    Settle(*ui->Pause);
    play->OnGetBonusPressed();
    EXPECT_FALSE(Up(&Panel()));
}

TEST_F(ButtonsTest, ALevelStartsWithTheBonusPanelClosed) {
    // A shot that was flying when the panel opened can end the level under it; the next
    // level is loaded through Show, by the level-end screens or, after the main menu, by a
    // play button.
    for (const bool viaMainMenu : {false, true}) {
        const std::string label = viaMainMenu ? "after the main menu" : "straight on";
        Play(GameMode::Levels, 2);
        play->OnGetBonusPressed();
        Settle(Panel());
        ASSERT_TRUE(Up(&Panel()));
        ASSERT_FALSE(Balls::Active);
        if (viaMainMenu) play->SetActive(false);
        Balls::Playing = false;
        balls->CurrLevelProfile = levels->levels[2];
        play->Show();
        EXPECT_FALSE(Up(&Panel())) << label;
        Frames(3);
        EXPECT_TRUE(play->Active()) << label;
        EXPECT_TRUE(Balls::Active) << label << ": play goes on with nothing over it";
        // The get-bonus button opens it afresh, its buttons flying in again.
        play->OnGetBonusPressed();
        EXPECT_TRUE(Up(&Panel())) << label;
        EXPECT_FALSE(Balls::Active) << label;
        EXPECT_EQ(Panel().Buttons.front()->GetTransform().LocalScale().x, 0.0f) << label;
    }
}

TEST_F(ButtonsTest, BackAndPauseDoNothingWhileTheBonusPanelIsUp) {
    Play(GameMode::Endless);
    play->OnGetBonusPressed();
    Settle(Panel());
    Inject(engine::InputEventKind::Back);
    Frame();
    Frames(2);
    EXPECT_FALSE(Up(ui->Pause.Get()));
    EXPECT_TRUE(Up(&Panel()));
    play->OnPausePressed();
    EXPECT_FALSE(Up(ui->Pause.Get()));
    EXPECT_EQ(engine::Canvas::Click("HudPauseButton"), engine::Canvas::ClickResult::Covered)
        << "the panel's dim lies over the band";

    // With the panel closed, back pauses the game and the pause button toggles the dialog.
    play->OnGetBonusPressed();
    Settle(Panel());
    Inject(engine::InputEventKind::Back);
    Frame();
    EXPECT_TRUE(Up(ui->Pause.Get()));
    Settle(*ui->Pause);
    play->OnPausePressed();
    EXPECT_TRUE(ui->Pause->InProcess);
    Settle(*ui->Pause);
    EXPECT_FALSE(Up(ui->Pause.Get()));
    play->OnPausePressed();
    EXPECT_TRUE(Up(ui->Pause.Get()));
}

TEST_F(ButtonsTest, BackClosesTheHintAndPausesOnlyDuringPlay) {
    GameData::SetLanguage(kLanguageEnglish);
    Play(GameMode::Levels, 1);
    ASSERT_TRUE(Up(ui->Info.Get()));
    Settle(*ui->Info);
    Balls::Playing = false;
    play->OnBackPressed();
    EXPECT_FALSE(Up(ui->Pause.Get())) << "no pause without a level in play";
    EXPECT_TRUE(ui->Info->InProcess) << "the hint goes";
    Settle(*ui->Info);
    EXPECT_FALSE(Up(ui->Info.Get()));
}

TEST_F(ButtonsTest, RestartStartsEachModeOver) {
    // Endless: a fresh field, the score back to 0.
    Play(GameMode::Endless);
    Balls::SetScore(120);
    play->OnRestartPressed();
    EXPECT_TRUE(Balls::Playing);
    EXPECT_FALSE(balls->CreateNewRandomBalls) << "the fresh field was made";
    EXPECT_EQ(Balls::Score(), 0);
    EXPECT_EQ(play->ScoreText->Text(), "0");

    // Adventure: from level 4 back to the first level.
    Play(GameMode::Adventure);
    GameData::SetCurrAdventureLevelNum(4);
    Play(GameMode::Adventure);
    ASSERT_EQ(play->LastLevelNum, 4);
    play->OnRestartPressed();
    EXPECT_EQ(GameData::CurrAdventureLevelNum(), 1);
    EXPECT_EQ(balls->CurrAdventureLevelNum(), 1);
    EXPECT_EQ(play->LastLevelNum, 1);
    EXPECT_FALSE(balls->CreateNewAdventureBalls);

    // Levels: the same level again, its shots back in full.
    Play(GameMode::Levels, 3);
    const int full = gun->Moves();
    gun->SetMoves(2);
    play->OnRestartPressed();
    EXPECT_EQ(balls->CurrLevelProfile->Num, 3);
    EXPECT_EQ(gun->Moves(), full);
    EXPECT_EQ(play->BallsCountText->GetColor(), kShotsYellow);
}

TEST_F(ButtonsTest, ABonusButtonLoadsItsKindClosesThePanelAndGivesPlayBack) {
    Play(GameMode::Levels, 2);
    play->OnGetBonusPressed();
    Settle(Panel());
    Seconds(1.0);
    ASSERT_FALSE(Panel().Buttons.empty());
    BonusButton& button = *Panel().Buttons.front();
    ASSERT_NE(gun->BallForShot(), nullptr);
    ASSERT_EQ(gun->BallForShotType(), BallType::Simple);
    const BallColor color = gun->BallForShot()->BallColor();
    EXPECT_EQ(engine::Canvas::Click(button.Object().Name()), engine::Canvas::ClickResult::Clicked);
    EXPECT_EQ(gun->BallForShotType(), button.Bonus);
    // Same colour, new kind; a colourless kind (the bomb) has none.
    EXPECT_EQ(gun->BallForShot()->BallColor(),
              gun->BallForShot()->Colored() ? color : BallColor::None);
    EXPECT_TRUE(Panel().InProcess) << "the panel goes";
    EXPECT_FALSE(Balls::Active);
    Seconds(0.15);
    EXPECT_TRUE(Balls::Active) << "play comes back 0.1 s later";
    Settle(Panel());
    EXPECT_FALSE(Up(&Panel()));

    // The same kind again: nothing happens, the panel stays.
    play->OnGetBonusPressed();
    Settle(Panel());
    Seconds(1.0);
    const Ball* loaded = gun->BallForShot();
    button.OnClick();
    EXPECT_EQ(gun->BallForShot(), loaded);
    EXPECT_TRUE(Up(&Panel()));
    EXPECT_FALSE(Panel().InProcess);
}

TEST_F(ButtonsTest, ABoosterCostsItsShownPriceAndOneTheBalanceDoesNotCoverDoesNothing) {
    Play(GameMode::Levels, 2);
    BonusButton* cheap = nullptr;
    BonusButton* dear = nullptr;
    for (const engine::Ref<BonusButton>& b : Panel().Buttons) {
        if (!cheap || b->Cost < cheap->Cost) cheap = b.Get();
        if (!dear || b->Cost > dear->Cost) dear = b.Get();
    }
    ASSERT_TRUE(cheap && dear && cheap->Cost < dear->Cost - 1);
    GameData::SetCoins(dear->Cost - 1);
    const engine::Label& hud = *play->CoinsLabel->CountText;
    EXPECT_EQ(hud.Text(), std::to_string(dear->Cost - 1)) << "the band shows the balance";

    play->OnGetBonusPressed();
    Settle(Panel());
    Seconds(1.0);
    // The one out of reach: dimmed, its price in red, and a press changes nothing.
    EXPECT_EQ(dear->costLabel->Text(), std::to_string(dear->Cost));
    EXPECT_EQ(dear->costLabel->GetColor(), BonusButton::kUnaffordableColor);
    EXPECT_FALSE(dear->Button->Interactable());
    EXPECT_NE(engine::Canvas::Click(dear->Object().Name()), engine::Canvas::ClickResult::Clicked);
    dear->OnClick();
    EXPECT_EQ(gun->BallForShotType(), BallType::Simple);
    EXPECT_EQ(GameData::Coins(), dear->Cost - 1);
    EXPECT_TRUE(Up(&Panel()));

    // One in reach: the shown price is what goes, and the band follows.
    EXPECT_NE(cheap->costLabel->GetColor(), BonusButton::kUnaffordableColor);
    EXPECT_TRUE(cheap->Button->Interactable());
    EXPECT_EQ(engine::Canvas::Click(cheap->Object().Name()), engine::Canvas::ClickResult::Clicked);
    EXPECT_EQ(gun->BallForShotType(), cheap->Bonus);
    const int left = dear->Cost - 1 - cheap->Cost;
    EXPECT_EQ(GameData::Coins(), left);
    EXPECT_EQ(hud.Text(), std::to_string(left));
    for (const engine::Ref<BonusButton>& b : Panel().Buttons) {
        EXPECT_EQ(b->Button->Interactable(), b->Cost <= left) << b->Object().Name();
    }
    Settle(Panel());

    // A bonus the gun refuses (its ball is special already) is not paid for.
    GameData::SetCoins(500);
    play->OnGetBonusPressed();
    Settle(Panel());
    Seconds(1.0);
    for (const engine::Ref<BonusButton>& b : Panel().Buttons) {
        if (b->Bonus == cheap->Bonus) continue;
        b->OnClick();
        EXPECT_EQ(gun->BallForShotType(), cheap->Bonus) << b->Object().Name();
        EXPECT_EQ(GameData::Coins(), 500) << b->Object().Name();
    }
}

TEST_F(ButtonsTest, TheBandsBalanceFollowsEveryChangeAndComesBackRightAfterBeingAway) {
    Play(GameMode::Endless);
    const engine::Label& hud = *play->CoinsLabel->CountText;
    GameData::SetCoins(7);
    EXPECT_EQ(hud.Text(), "7");
    GameData::AddCoins(3);
    EXPECT_EQ(hud.Text(), "10");
    // Changed while the play display is down: it comes back with the stored balance.
    play->Object().SetActive(false);
    play->CoinsLabel->CountText->SetText("stale");
    GameData::CoinsCountChanged.Clear();
    GameData::SetCoins(31);
    play->Object().SetActive(true);
    EXPECT_EQ(hud.Text(), "31");
}

TEST_F(ButtonsTest, EachBonusButtonGivesItsOwnKind) {
    // Every kind on the panel has a ball of its own now: none may fall back to a stand-in.
    const struct {
        const char* button;
        BallType kind;
    } cases[] = {
        {"BombBonusButton", BallType::Bomb},           {"LightningBonusButton", BallType::Lightning},
        {"FreezeBonusButton", BallType::Freeze},       {"BrushBonusButton", BallType::Brush},
        {"ChameleonBonusButton", BallType::Chameleon}, {"HammerBonusButton", BallType::Hammer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Play(GameMode::Levels, 2);
        GameData::SetCoins(10000);  // every booster in reach: this is about what each one gives
        play->OnGetBonusPressed();
        Settle(Panel());
        Seconds(1.0);
        ASSERT_EQ(gun->BallForShotType(), BallType::Simple);
        EXPECT_EQ(engine::Canvas::Click(c.button), engine::Canvas::ClickResult::Clicked);
        ASSERT_NE(gun->BallForShot(), nullptr);
        EXPECT_EQ(gun->BallForShot()->BallType(), c.kind);
        Settle(Panel());
    }
}

TEST_F(ButtonsTest, ABonusPickedWhileThePanelComesInClosesItOnceItIsUp) {
    Play(GameMode::Levels, 2);
    play->OnGetBonusPressed();
    BonusButton& button = *Panel().Buttons.front();
    // The first button is up to be pressed before the panel's own transition ends.
    FramesUntil([&] { return button.GetTransform().LocalScale().x > 0.5f; }, 60);
    ASSERT_TRUE(Panel().InProcess) << "still coming in";
    ASSERT_EQ(gun->BallForShotType(), BallType::Simple);
    EXPECT_EQ(engine::Canvas::Click(button.Object().Name()), engine::Canvas::ClickResult::Clicked);
    EXPECT_EQ(gun->BallForShotType(), button.Bonus);
    // The show (0.4 s) ends, then the hide (0.4 s) runs.
    Seconds(1.0);
    EXPECT_FALSE(Up(&Panel())) << "the hide follows the show";
    EXPECT_TRUE(Balls::Active);

    // A close asked for twice while it comes in hides it once; a closed panel refuses.
    play->OnGetBonusPressed();
    Frames(2);
    EXPECT_TRUE(Panel().Close());
    EXPECT_TRUE(Panel().Close());
    int hides = 0;
    Panel().HideStarted.Add([&hides] { ++hides; }, this);
    Seconds(1.0);
    Panel().HideStarted.RemoveOwner(this);
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(Up(&Panel()));
    EXPECT_FALSE(Panel().Close());
}

TEST_F(ButtonsTest, BonusButtonsFlyInWhenThePanelOpensAndOutWhenItCloses) {
    Play(GameMode::Endless);
    play->OnGetBonusPressed();
    ASSERT_GE(Panel().Buttons.size(), 2u);
    BonusButton& first = *Panel().Buttons[0];
    BonusButton& last = *Panel().Buttons.back();
    const engine::Vec3 from = first.fromTransform->GetTransform().LocalPosition();
    const engine::Vec3 firstSlot = first.toTransform->GetTransform().LocalPosition();
    EXPECT_EQ(first.GetTransform().LocalScale().x, 0.0f) << "they start from nothing";
    EXPECT_EQ(first.GetTransform().LocalPosition(), from);
    EXPECT_EQ(first.costLabel->Text(), std::to_string(first.Cost));
    EXPECT_GT(last.ShowDelay, first.ShowDelay) << "one after another";
    Frames(3);
    EXPECT_EQ(last.GetTransform().LocalScale().x, 0.0f) << "the last still waits";
    Seconds(1.3);
    EXPECT_NEAR(first.GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR((first.GetTransform().LocalPosition() - firstSlot).Magnitude(), 0.0f, 0.5f);
    EXPECT_NEAR(last.GetTransform().LocalScale().x, 1.0f, 1e-3f);

    play->OnGetBonusPressed();
    EXPECT_EQ(first.GetTransform().LocalScale().x, 1.0f);
    Frames(12);
    EXPECT_LT(first.GetTransform().LocalScale().x, 0.5f) << "shrinking on its way back";
    EXPECT_LT((first.GetTransform().LocalPosition() - from).Magnitude(),
              (firstSlot - from).Magnitude() * 0.5f);
}

TEST_F(ButtonsTest, TheBonusButtonsTakeTheGunBallsColour) {
    Play(GameMode::Endless);
    play->OnGetBonusPressed();
    Seconds(0.1);
    const engine::Color ball = gun->BallForShot()->RealColor();
    HammerBonusButton* hammer = nullptr;
    BrushBonusButton* brush = nullptr;
    ChameleonButton* chameleon = nullptr;
    for (const auto& b : Panel().Buttons) {
        if (!hammer) hammer = dynamic_cast<HammerBonusButton*>(b.Get());
        if (!brush) brush = dynamic_cast<BrushBonusButton*>(b.Get());
        if (!chameleon) chameleon = dynamic_cast<ChameleonButton*>(b.Get());
    }
    ASSERT_TRUE(hammer && brush && chameleon);
    EXPECT_EQ(hammer->BonusRenderer->GetColor(), ball);
    EXPECT_EQ(brush->GlowSprite->GetColor(), ball);
    // The chameleon drifts between the palette's colours.
    const engine::Color start = chameleon->BonusSprite->GetColor();
    Seconds(1.5);
    const engine::Color later = chameleon->BonusSprite->GetColor();
    EXPECT_NE(later, start);
    bool known = false;
    for (const engine::Color& c : chameleon->Colors) known = known || c == chameleon->currColor;
    EXPECT_TRUE(known) << "each change ends on a colour of the list";

    // Switched off, the brush's decoration stays as it is and the chameleon stops.
    play->OnGetBonusPressed();
    Settle(Panel());
    chameleon->SetBonusEnabled(false);
    brush->GlowSprite->SetColor(engine::Color::White());
    brush->SetBonusEnabled(false);
    play->OnGetBonusPressed();
    Seconds(1.5);
    EXPECT_EQ(brush->GlowSprite->GetColor(), engine::Color::White());
    const engine::Color still = chameleon->BonusSprite->GetColor();
    Seconds(0.5);
    EXPECT_EQ(chameleon->BonusSprite->GetColor(), still);
}

class GunTest : public ButtonsTest {
  public:
    // Shots fired in this campaign level so far: each one uses a move.
    int Shots() const { return full - gun->Moves(); }
    void Start() {
        Play(GameMode::Levels, 2);
        full = gun->Moves();
        FramesUntil([&] { return gun->CanShot(); }, 120);
    }
    // Gives the game back after a pause dialog, as its resume button does.
    void Resume() {
        ui->Pause->SetActive(false);
        engine::Time::SetTimeScale(1);
        Balls::Active = true;
        Frame();
        FramesUntil([&] { return gun->CanShot(); }, 120);
    }
    int full = 0;
};

TEST_F(GunTest, APressOnTheDisplayNeverFiresTheGun) {
    for (const bool laser : {true, false}) {
        Start();
        BallsGun::LaserEnabled = laser;
        const std::string label = laser ? "with the aim line" : "without it";
        // The pause button stands in the aiming zone: pressed, it pauses, and fires nothing.
        const engine::Vec2 pause = ButtonCenter("HudPauseButton");
        ASSERT_GT(pause.y, gun->ShotScreenPos().y + 50) << "it would be an aim";
        Tap(pause);
        Frames(2);
        EXPECT_TRUE(Up(ui->Pause.Get())) << label;
        EXPECT_EQ(Shots(), 0) << label;
        Resume();
        // The same tap on the open field fires.
        Tap(game->AimPoint(10));
        Frames(2);
        EXPECT_EQ(Shots(), 1) << label;
    }
    BallsGun::LaserEnabled = true;
}

TEST_F(GunTest, AnAimHeldWhenTheInterfaceTakesThePointerIsGivenUp) {
    Start();
    BallsGun::LaserEnabled = true;
    Laser& laser = *gun->laserAim;
    const engine::Vec2 aim = game->AimPoint(-15);
    Inject(engine::InputEventKind::PointerDown, aim);
    Frames(3);
    ASSERT_TRUE(laser.Active()) << "aiming";
    // The black of a cross-fade comes up over everything while the finger is down.
    ui->Black->Object().SetActive(true);
    Frame();
    EXPECT_FALSE(laser.Active()) << "the aim is given up";
    Inject(engine::InputEventKind::PointerUp, aim);
    Frames(2);
    EXPECT_EQ(Shots(), 0) << "the release under the black does not fire";
    ui->Black->Object().SetActive(false);
    Frames(2);
    // A fresh aim shows its line from the press and fires once on release.
    Inject(engine::InputEventKind::PointerDown, aim);
    Frames(2);
    EXPECT_TRUE(laser.Active());
    Inject(engine::InputEventKind::PointerUp, aim);
    Frames(2);
    EXPECT_EQ(Shots(), 1);
}

}  // namespace
}  // namespace gameplay_test
