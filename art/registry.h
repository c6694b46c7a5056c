// The tables behind the catalog: one entry per sprite and per clip, with the function that
// makes it. Each sprite set and the sound sets fill their part; the catalog runs them.
#pragma once

#include "art/canvas.h"
#include "art/pcm.h"

#include <functional>
#include <string_view>
#include <vector>

namespace art {

// Nine-slice corners in pixels: the parts of a panel that keep their size when it stretches.
struct NineSlice {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

struct SpriteRecipe {
    std::string_view name;
    std::string_view group;  // the contact sheet's section
    std::function<Canvas()> draw;
    float pixelsPerUnit = 100.0f;
    Vec2 pivot{0.5f, 0.5f};
    NineSlice border;
    bool tinted = false;  // painted in greys for the renderer's colour to multiply
};

struct ClipRecipe {
    std::string_view name;
    std::string_view group;
    std::function<Pcm()> make;
    // The loudness the clip is mastered to, LUFS: the loudest 400 ms of a one-shot, the
    // whole of a loop.
    float loudness = 0;
};

void AddBallSprites(std::vector<SpriteRecipe>& out);
void AddFieldSprites(std::vector<SpriteRecipe>& out);
void AddEffectSprites(std::vector<SpriteRecipe>& out);
void AddInterfaceSprites(std::vector<SpriteRecipe>& out);
void AddIconSprites(std::vector<SpriteRecipe>& out);
void AddSoundClips(std::vector<ClipRecipe>& out);
void AddMusicClips(std::vector<ClipRecipe>& out);

// The colour-blind figure of each ball colour (1..8), for the ball sprites and the checks
// that keep the figures apart.
enum class Glyph;
Glyph FigureGlyph(int ballColor);
// The figure alone, white on transparent, at the size it has on a ball sprite.
Canvas FigureMask(int ballColor);

}  // namespace art
