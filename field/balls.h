// Balls: the field manager. It owns the registry of the balls in play, the ball templates by
// kind, the colour palette, the score and the combo, chain destruction, the end of a level when
// the field is cleared, the play switches the gun and the menus consult, and the gravity of the
// physics world. Its scene object is the parent of every field ball. Building fields (from a
// level profile, at random, line by line) and saving/restoring them are operations of this class
// too (balls_generation.cpp, balls_save.cpp).
#pragma once

#include "core/ball_kinds.h"
#include "core/enums.h"
#include "core/singleton.h"
#include "engine/base/class_state.h"
#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"
#include "field/ball.h"
#include "field/save_system.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Tundrix_Engine {

class BallsGun;
class Walls;
class Level;
class StarsProgress;
class BrokenWall;
class PlatformBall;

// The ball templates by kind (`SimpleBallTemplate`, ...) are the fields of BallKindTemplates,
// where the kind table (core/ball_kinds.h) points at them.
class Balls : public Singleton<Balls>, public BallKindTemplates {
  public:
    // ---- class-wide state
    // Play is live: the gun takes input.
    TUNDRIX_CLASS_VALUE(bool, Active, false);
    // True while ResetBalls runs.
    TUNDRIX_CLASS_VALUE(bool, Loading, false);
    // A level has been loaded and is in play; LoadLevel does nothing while it is set.
    TUNDRIX_CLASS_VALUE(bool, Playing, false);
    TUNDRIX_CLASS_VALUE(GameMode, Mode, GameMode::Endless);
    // (scoreToAdd, combo), raised by AddScore.
    static inline engine::ClassEvent<int, int> ScoreAdded;
    // (previous score, new score), raised whenever Score changes.
    static inline engine::ClassEvent<int, int> ScoreChanged;
    // The outcomes of play, for the screens (the scene wires them; nothing here knows one).
    // A campaign level's last coloured ball is gone (CompleteLevel, after play stopped).
    static inline engine::ClassEvent<> LevelCleared;
    // A fixed ball, a holder or a ball still hanging from the field reached the gun, after
    // its bolt or spark was emitted.
    static inline engine::ClassEvent<> LevelLost;
    // A field starts over with this score (a new field, a restored save); the score itself is
    // set right after the handlers ran.
    static inline engine::ClassEvent<int> ScoreReset;
    // A chain carried the combo on; the new combo count (2 or more).
    static inline engine::ClassEvent<int> ComboContinued;
    // An Adventure level began, restored or drawn: its number.
    static inline engine::ClassEvent<int> AdventureLevelStarted;
    // LoadLevel built the field (CurrLevelProfile is the campaign level, in Levels mode), just
    // before play is marked as on.
    static inline engine::ClassEvent<> LevelLoaded;
    static constexpr int BALL_SCORE = 10;

    // How the level in play ended. Decided by the first loss or clearing and final until the
    // next level starts (LoadLevel, or the next Adventure level): nothing scores, completes or
    // fails after it, and play never goes live again under its dialog.
    enum class LevelOutcome { None, Lost, Cleared };
    TUNDRIX_CLASS_VALUE(LevelOutcome, Outcome, LevelOutcome::None);
    static bool LevelOver() { return Outcome != LevelOutcome::None; }
    // Decides the outcome when none is decided yet (true), stopping play. A loss in Endless or
    // Adventure also ends the saved run on disk at once: quitting on the game-over dialog must
    // not bring the lost field back.
    static bool EndLevel(LevelOutcome outcome);
    // The field reached the gun: the level is lost, once (LevelLost is raised for the first).
    static void LoseLevel();
    // Play goes live again after a dialog or panel closes, unless the level is over.
    static void Resume();

    static int Score();
    static void SetScore(int value);
    static bool AccelActive();
    // Gravity follows the tilt (the player's setting, passed on by the game manager).
    static void SetAccelActive(bool active);
    static BallsGun* Gun();
    // The palette keys in their fixed order: None, Aqua, Black, Blue, Green, Red, White,
    // Yellow, Violet. The colour-number ranges of generation and the gun index this array.
    static const std::vector<BallColor>& Colors();
    static void AddScore(int scoreToAdd, int combo);

    static constexpr int MAX_COLS = 12;
    static constexpr int MAX_ROWS = 20;

    // ---- instance fields, in declared order ("scene" = set by the scene, never by code)
    std::vector<BallType> endlessModeTypes;        // scene
    // How often each entry of endlessModeTypes comes relative to the others (scene; missing
    // entries weigh 1), and the share of special balls: EndlessSpecialChance in the first
    // field, growing by EndlessSpecialChancePerRow with every row the camera has climbed, up
    // to EndlessSpecialChanceMax.
    std::vector<float> endlessModeWeights;                // scene
    float EndlessSpecialChance = 0.08f;                   // scene
    float EndlessSpecialChancePerRow = 0;                 // scene
    float EndlessSpecialChanceMax = 0.08f;                // scene
    engine::Ref<Tundrix_Engine::Walls> Walls;      // scene
    engine::Ref<engine::SceneObject> TopWall;      // scene
    int EndlessModeCols = 9, EndlessModeRows = 5;  // scene
  protected:
    std::vector<engine::Ref<Ball>> coloredBalls;

  public:
    std::shared_ptr<Level> CurrLevelProfile;
    engine::Ref<BallsGun> gun;  // scene
    int ComboNum = 1;
    int BrokenWallsMaxCount = 5;  // scene
    // Coins a loose ball pays when it is collected at the gun (scene value).
    int CollectedBallCoins = 1;
  protected:
    std::map<BallColor, engine::Color32> ballColors;

  public:
    engine::Color TransparentColor, WhiteColor, BlackColor, GreenColor, AquaColor, RedColor,
        BlueColor, YellowColor, VioletColor;  // scene
  protected:
    std::map<BallType, engine::Template<Ball>> ballTemplates;

  public:
    engine::Template<engine::SceneObject> SliderTemplate;  // scene: the rail under sliders
    engine::Template<BrokenWall> BackTemplate;             // scene: broken-wall mark
  protected:
    std::vector<engine::Ref<engine::SceneObject>> sliders;

  public:
    engine::Template<PlatformBall> PlatformBallTemplate;  // scene
  protected:
    // [column][row]
    std::array<std::array<BallColor, MAX_ROWS>, MAX_COLS> tempColorsArray{};
    bool inited = false;
    bool accelActive = false;
    int score = 0;

  public:
    bool WasDestroyChain = false;
    engine::Ref<engine::SceneObject> AntimagnetFloor;  // scene
    bool CreateNewRandomBalls = false;
    bool CreateNewAdventureBalls = false;

  protected:
    std::vector<engine::Ref<Ball>> allBalls;
    std::vector<std::shared_ptr<Level>> tempLevels;
    std::vector<engine::Ref<Ball>> staticBalls;

  public:
    int CurrLevelNum = 0, LevelsCount = 0;
    // The play display's star bar (scene). The field never drives it: the scene's screen
    // wiring shows it for campaign levels and feeds it the score.
    engine::Ref<StarsProgress> Stars;  // scene
  protected:
    std::vector<engine::Ref<BrokenWall>> brokenWalls;
    std::vector<engine::Ref<BrokenWall>> spareBrokenWalls;
    engine::Ref<engine::SceneObject> spareBrokenWallsHolder;
    bool hasHolderBalls = false;
    int currAdventureLevelNum = 0;

  public:
    int HolderBallsCount = 0;
    int StartsCount = 0;

  protected:
    engine::Vec2 gravity{0, -10};
    // The field at the last moment no shot was in flight (taken as a shot leaves the gun with
    // none other flying), or the last save if that is later; what SaveProgress writes while a
    // shot flies.
    std::optional<BallsData> lastQuiet;

  public:
    // ---- properties
    const std::vector<engine::Ref<Ball>>& ColoredBalls() const { return coloredBalls; }
    const std::vector<engine::Ref<Ball>>& AllBalls() const { return allBalls; }
    const std::vector<engine::Ref<Ball>>& StaticBalls() const { return staticBalls; }
    const std::map<BallColor, engine::Color32>& BallColors() const { return ballColors; }
    // The Endless top line is an odd (longer, shifted) line; kept in the preferences store.
    static bool OddLine();
    static void SetOddLine(bool odd);
    int CurrAdventureLevelNum() const { return currAdventureLevelNum; }

    // ---- the field (balls.cpp)
    void InitDictionary();
    engine::Color32 GetBallColor(BallColor c) const;
    BallColor GetRandomColor() const;
    BallColor GetRandomColor(int minColorNum, int maxColorNum) const;
    std::vector<BallColor> GetColorSet() const;
    // The same into `set` (cleared first), for callers that keep a buffer: the gun asks after
    // every removal.
    void GetColorSet(std::vector<BallColor>& set) const;
    void AddBall(Ball& ball);
    Ball* CreateBall(engine::Vec2 pos, BallType ballType, BallColor ballColor);
    Ball* CreateBallGun(engine::Vec2 pos, BallColor ballColor, BallType ballType);
    Ball* CreateBallGun(engine::Vec2 pos, BallColor ballColor);
    Ball* ConvertBall(Ball& ball, BallType ballType);
    void DestroyBall(Ball& ball);
    void DestroyChain(BallStack chainForDestroy);
    void DestroyBalls();
    void ClearEffects();
    void Clear();
    void Activate(float delay);
    void ResetBalls();
    void CompleteLevel();
    void UpdateGravity();

    // ---- generation (balls_generation.cpp)
    bool LoadLevel();
    void CreateBallsFromLevelProfile(const Level& levelProfile);
    void CreateRandomBalls(int cols, int rows);
    void CreateNewLine();
    void LoadNextRandomLevel();
    std::shared_ptr<Level> GetRandomLevelProfile(int maxLevel);
    BallType GetRandomEndlessBallType() const;
    // The share of special balls at `rowNum` rows climbed.
    float EndlessSpecialChanceAt(int rowNum) const;
    BallColor GetNoRepeatedColor(int col, int row, const std::vector<BallColor>& colors);
    int CalcMoves(std::vector<engine::Ref<Ball>> ballsForCheck);
    void CreateBrokenWall(engine::Vec2 pos);
    // Makes the marks a chain of blasts shows at once before play (inactive, out of the
    // field's children), so the first blasts of a field take them instead of building new
    // ones. Done when the field is cleared, too.
    void MakeSpareBrokenWalls();
    PlatformBall* CreatePlatformBall(engine::Vec2 pos);
    engine::Vec2 GetPos(int col, int row) const;
    engine::Vec2 GetShiftedPos(int col, int row) const;

    // ---- save and restore (balls_save.cpp)
    void SaveBalls();
    bool CreateBallsFromData(GameMode mode);
    // The Endless or Adventure field in play is saved when the game is paused, left for the
    // main menu or closed, so nothing since the last refill is lost. With a shot in flight it
    // saves the field as it stood when that shot was fired (or as last saved, if later): a
    // moment with no shot in flight.
    void SaveProgress();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    engine::Routine ActivateRoutine(float delay);
    // World y of TopWall (the top edge of the ball grid).
    float TopY() const;
    // The template of a kind, or none (logged) for a kind without one: such balls are skipped.
    const engine::Template<Ball>* FindTemplate(BallType ballType);
    // Takes an object out of play at once (out of the physics world) and destroys it at the
    // end of the frame.
    void RemoveObject(engine::SceneObject& obj);
    // The first profile of the campaign, or none without one.
    static std::shared_ptr<Level> FirstLevelProfile();
    // Where ball `col` of row `row` of a random Endless field of `cols` columns stands, and
    // ball `col` of a new top line at height `lineY` (the Endless honeycomb; odd lines are one
    // ball longer and shifted left by half a cell).
    engine::Vec2 GetEndlessPos(int col, int row, int cols, bool odd) const;
    engine::Vec2 GetNewLinePos(int col, bool odd, float lineY) const;
    // The height of the next top line, relative to the manager.
    float NewLineY() const;
    // A registered ball is in flight.
    bool ShotInFlight() const;
    // The record a save of the field would write now.
    BallsData Record() const;
    // Makes `ball` a fixed top-line ball.
    void MakeStatic(Ball& ball);
    // A rail under the slider balls of the row at `y`.
    void CreateSlider(float y);
    // The score of a field that starts over: ScoreReset, then Score.
    static void StartScoreAt(int score);
};

}  // namespace Tundrix_Engine
