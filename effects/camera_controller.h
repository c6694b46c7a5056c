// The camera rig and the backdrop. CameraController moves up one row whenever the gun's row is
// used up, returns to the first row when the field is reset, dims the picture behind menus and
// starts shakes. CameraShake places the camera at a distance that depends on the screen's shape
// and jitters it. Background fades to a target colour, follows the rig in steps and scales a
// vignette to the visible area.
#pragma once

#include "core/singleton.h"
#include "engine/base/class_state.h"
#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/base/routine.h"

#include <vector>

namespace engine {
class Camera;
class SpriteRenderer;
}  // namespace engine

namespace Tundrix_Engine {

class Background;
class CameraShake;

// The camera rig: carries the row offset; the camera is its child.
class CameraController : public Singleton<CameraController> {
  public:
    engine::Ref<engine::Camera> Cam;                     // scene
    engine::Ref<engine::SpriteRenderer> Shadow;          // scene
    engine::Ref<Tundrix_Engine::Background> Background;  // scene
    engine::Ref<CameraShake> CameShaker;                 // scene
    // The interface over the picture, in its own units on a canvas InterfaceWidth wide:
    // the band along the top in every mode, and the strip on the right in the campaign (the
    // star bar). ResetPos frames the picture so that no ball of the field lies under them.
    float InterfaceWidth = 540;       // scene
    float HudTopInset = 0;            // scene
    float HudRightInsetInLevels = 0;  // scene
  protected:
    bool restarted = false;
    int currRowNum = 0;

  public:
    // Raised with the rig's world position when a row move ends.
    static inline engine::ClassEvent<engine::Vec2> MoveFinished;

    // The row the rig stands at (saved with the field).
    int CurrRowNum() const { return currRowNum; }
    void SetCurrRowNum(int v) { currRowNum = v; }
    // World position of the camera (of the rig while no camera is set).
    engine::Vec3 Pos() const;
    // Jumps to `rowNum`: the rig's local position becomes (0, rowNum, 0).
    void SetPosFromRow(int rowNum);
    // Back to row 0, stopping a move under way; re-derives the camera distance for the current
    // mode and screen and the frame of the picture (FrameField), puts the backdrop back and
    // realigns the gun.
    void ResetPos();
    // Draws the picture smaller, where it must be, so that the field's first row stays below
    // the interface's band and, in the campaign, its last column left of the right strip:
    // scaled about the bottom edge, in the middle or as far left as the strip asks. The walls
    // and the gun fit themselves to the picture, so the play itself does not change.
    void FrameField();
    // Moves the rig up by `distance` over one second of game time (halted while paused); the
    // row count advances by one at once. MoveFinished is raised when the move ends.
    void MoveUp(float distance);
    // Shakes the camera with radius `amount` for `time` seconds, replacing a running shake.
    void Shake(float amount, float time);
    // Fades the shadow sprite in to black at opacity `alpha` over about ten frames.
    void ShowShadow(float alpha);
    // Fades the shadow out over about ten frames and deactivates it.
    void HideShadow();
    // True while a row move is under way.
    bool Moving() const;

  protected:
    engine::Routine MoveRoutine(float speed, float distance);
    engine::Routine ShadowFadeInRoutine(float alpha);
    engine::Routine ShadowFadeOutRoutine();

  private:
    engine::RoutineHandle moveRoutine_;
    // Where the running move ends, so a second move starts from the first one's row.
    engine::Vec2 moveTo_;
};

// On the camera: its distance for the screen's shape, and the shake. Enabling it places the
// camera at rest.
class CameraShake : public engine::Component {
  public:
    // The camera's object (this object when unset); scene.
    engine::Ref<engine::SceneObject> camTransform;
    // Remaining shake time, seconds.
    float shakeDuration = 0;
    // Shake radius, world units; constant until the time runs out.
    float shakeAmount = 0.7f;
    // Seconds of shake used up per second of game time.
    float decreaseFactor = 1;
    // The camera's rest position within the rig.
    engine::Vec3 OriginalPos;
    // In endless mode, the height in the rig that the view must reach at the least: the top
    // of the field's fixed line and a little room above it (scene). 0: no such reach.
    float EndlessTopReach = 0;

    // Shakes with radius `shakeAmount` for `duration` seconds, replacing a running shake.
    void Shake(float shakeAmount, float duration);
    // Places the camera at its rest position for the field manager's current mode.
    void ResetPos();
    // The camera's rest position: its current local x and y, and a distance that keeps the
    // field's visible width on every screen shape (GetCamZ with the live screen size). In
    // endless mode the camera also stands far enough back for its view to reach
    // EndlessTopReach, so that on a broad screen (3:4, 10:16, landscape) the fixed line is not
    // cut by the picture's top edge.
    engine::Vec3 GetCamPos(bool endlessMode) const;
    // The camera's local z for a screen of `width` × `height` pixels: −8 × height / width,
    // brought 2 closer in endless mode, and at least 11 (endless) or 15 units back.
    static float GetCamZ(float width, float height, bool endlessMode);

  protected:
    void OnEnable() override;
    void LateUpdate() override;
};

// The backdrop: eases to its target colour and follows the rig in steps of a third of its
// height, at most one a frame.
class Background : public engine::Component {
  public:
    engine::Ref<engine::SpriteRenderer> Renderer;  // scene
    std::vector<engine::Color> BackColors;         // scene
    engine::Color DefaultColor;                    // scene
    engine::Ref<engine::SceneObject> Vingette;     // scene
  protected:
    engine::Color targetColor;
    engine::Vec3 startPos;
    int colorIndex = 0;

  public:
    // Index into BackColors of the last colour chosen by index.
    int ColorIndex() const { return colorIndex; }
    // The sprite's current colour.
    engine::Color Color() const;
    void SetColor(engine::Color c);
    // The colour the backdrop eases towards, a tenth of the way each frame.
    engine::Color TargetColor() const { return targetColor; }
    // Eases towards DefaultColor (the menus' backdrop).
    void SetDefaultColor();
    // Eases towards a random entry of BackColors.
    void SetRandomColor();
    // Eases towards BackColors[index]; an index outside the palette is logged and ignored.
    void SetColorIndex(int index);
    // Back to the world position the backdrop had at start.
    void ResetPos();
    // Scales the vignette to the area the camera sees just in front of the field.
    void UpdateScale();

  protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace Tundrix_Engine
