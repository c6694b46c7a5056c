// Building blocks of the platform's own screens (house cards, banners, the leaderboard screen,
// the notice): each screen is a canvas of ours above the game's, made of the engine's
// interface widgets. Internal to platform/.
#pragma once

#include "engine/base/handle.h"
#include "engine/base/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_sprite.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine::platform {

// A persistent root object with a canvas of `order` in the current scene.
SceneObject& MakeOverlayCanvas(Scene& scene, std::string name, int order);

// A child element of `size` anchored at `anchor` of its parent (pivot there too), `offset`
// canvas units from it.
SceneObject& Place(Transform& parent, std::string name, Vec2 size, Anchor anchor, Vec2 offset = {});
// A child that fills its parent, less the margins.
SceneObject& Fill(Transform& parent, std::string name, float margin = 0);

// A sprite of the whole texture on `object`, tinted.
UISprite& AddPicture(SceneObject& object, const TexturePtr& texture, Color color = Color::White());
// The rounded panel as a nine-slice sprite whose corners are `radius` canvas units.
UISprite& AddRoundedPanel(SceneObject& object, Color color, float radius);
// A label in the platform font.
Label& AddText(SceneObject& object, std::string_view text, float size, Color color,
               TextAlign align = TextAlign::Center);

// A round button named `name` with a white cross, `diameter` across; `onClick` runs on a
// click.
Button& MakeCloseButton(Transform& parent, std::string name, float diameter, Anchor anchor,
                        Vec2 offset, std::function<void()> onClick);

}  // namespace engine::platform
