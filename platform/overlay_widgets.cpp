/*
 * Assembles interface objects for the overlay screens: a canvas root first, then children placed
 * or stretched under it, then a picture, panel or label added to each. The returned references let
 * callers adjust what the helpers set, as the objects belong to the scene.
 */
#include "platform/overlay_widgets.h"

#include "platform/house_art.h"

#include <utility>

namespace engine::platform {

SceneObject& MakeOverlayCanvas(Scene& scene, std::string name, int order) {
    SceneObject& root = scene.CreateObject(std::move(name));
    root.SetPersistent(true);
    root.AddComponent<Canvas>().SetSortingOrder(order);
    return root;
}

// The offset counts from the anchor point, so {0, 150} at Anchor::Bottom lifts the element 150
// units.
SceneObject& Place(Transform& parent, std::string name, Vec2 size, Anchor anchor, Vec2 offset) {
    SceneObject& o = CreateUIObject(std::move(name), parent, size);
    UIRect& r = EnsureRect(o);
    r.SetAnchor(anchor, true);
    o.GetTransform().SetLocalPosition({offset.x, offset.y, 0});
    return o;
}

// The zero size is only a start; stretching takes the size from the parent.
SceneObject& Fill(Transform& parent, std::string name, float margin) {
    SceneObject& o = CreateUIObject(std::move(name), parent, {0, 0});
    EnsureRect(o).Stretch(margin, margin, margin, margin);
    return o;
}

UISprite& AddPicture(SceneObject& object, const TexturePtr& texture, Color color) {
    UISprite& s = object.AddComponent<UISprite>();
    s.SetSprite(Sprite::FromTexture(texture));
    s.SetColor(color);
    return s;
}

UISprite& AddRoundedPanel(SceneObject& object, Color color, float radius) {
    UISprite& s = object.AddComponent<UISprite>();
    s.SetSprite(Sprite::FromTexture(RoundedPanel()));
    // The texture's corners are 24 pixels round inside a 28-pixel border.
    s.SetBorder({28, 28, 28, 28});
    // Scales the border along with the corners: a radius of 32 gives 32 / 24, about 1.33, which
    // makes the 28-pixel border about 37 units.
    s.SetPixelScale(radius / 24.0f);
    s.SetColor(color);
    return s;
}

Label& AddText(SceneObject& object, std::string_view text, float size, Color color,
               TextAlign align) {
    Label& l = object.AddComponent<Label>();
    l.SetFont(PlatformFont());
    l.SetFontSize(size);
    l.SetColor(color);
    l.SetAlignment(align, TextVAlign::Middle);
    // Text too big for its box may shrink to half its size, 26 to 13, unless the caller changes
    // this.
    l.SetAutoShrink(true, size * 0.5f);
    l.SetText(text);
    return l;
}

Button& MakeCloseButton(Transform& parent, std::string name, float diameter, Anchor anchor,
                        Vec2 offset, std::function<void()> onClick) {
    SceneObject& o = Place(parent, std::move(name), {diameter, diameter}, anchor, offset);
    AddPicture(o, Disc(), Color{0.04f, 0.05f, 0.12f, 0.55f});
    // The cross is sized from the disc, so a 50-unit button gets a 31-unit cross.
    SceneObject& cross =
        Place(o.GetTransform(), "Cross", {diameter * 0.62f, diameter * 0.62f}, Anchor::Center);
    AddPicture(cross, CrossMark());
    Button& b = o.AddComponent<Button>();
    b.OnClick.Add(std::move(onClick));
    return b;
}

}  // namespace engine::platform
