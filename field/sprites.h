// Sprites: the table of colour-figure sprites that the colour-blind ball style shows, and the
// state sprites the ball kinds switch to (frozen, rust, bubble, anchor...). The references are
// set on its scene object; the colour table is built once before its first frame.
#pragma once

#include "core/enums.h"
#include "core/singleton.h"
#include "engine/render/texture.h"

#include <map>
#include <memory>

namespace Tundrix_Engine {

class Sprites : public Singleton<Sprites> {
  public:
    using SpriteRef = std::shared_ptr<const engine::Sprite>;

    // Colour figures, one per colour (scene).
    SpriteRef White, Black, Green, Aqua, Red, Blue, Yellow, Violet;
    // State sprites (scene).
    SpriteRef Simple, Chameleon, Anchored, Anchor, Frozen, Rust, Bubble, AnchorFrozen, RustFrozen,
        SliderFrozen, BombFrozen;

    std::map<BallColor, SpriteRef> ColorFigureSprites;

    // The figure of `color` through the shared instance, or none for a colour without one
    // (BallColor::None).
    static SpriteRef GetColorFigureSprite(BallColor color);

  protected:
    void Start() override;

  private:
    void BuildTable();
};

}  // namespace Tundrix_Engine
