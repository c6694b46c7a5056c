// The pictures of our own screens (house cards, banners, the leaderboard screen, the notice),
// painted in code so the platform layer needs no art files: soft anti-aliased shapes from
// signed distances, glossy spheres, a trophy, a gift, a crown. Each picture is painted once
// per process and shared.
#pragma once

#include "engine/base/math.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

#include <functional>
#include <string>

namespace engine::platform {

// Paints shapes into an RGBA picture. Coordinates are pixels with y DOWN (image rows), so
// the shapes read like the picture they make.
class Painter {
  public:
    // Signed distance in pixels from a point to a shape's edge: negative inside.
    using Distance = std::function<float(Vec2)>;
    using Shade = std::function<Color(Vec2)>;

    Painter(int width, int height);

    // Blends the shape over the picture, coloured by `shade` at each pixel, with an edge
    // one pixel soft. Only pixels inside `bounds` (x0, y0, x1, y1) are visited.
    void Fill(const Distance& shape, const Shade& shade, Vec2 boundsMin, Vec2 boundsMax);
    void Fill(const Distance& shape, Color color, Vec2 boundsMin, Vec2 boundsMax);
    // A glossy ball: lit from the top left, with a highlight and a darker rim.
    void Sphere(Vec2 center, float radius, Color base);

    int Width() const { return image_.Width(); }
    int Height() const { return image_.Height(); }
    const Image& Picture() const { return image_; }
    Image Take() { return std::move(image_); }

  private:
    Image image_;
};

// Signed distances (pixels, negative inside).
float CircleDistance(Vec2 p, Vec2 center, float radius);
float BoxDistance(Vec2 p, Vec2 center, Vec2 halfSize, float cornerRadius);
// A five-pointed star with outer radius `radius`, points up; `inner` 0..1 sets how deep the
// notches are.
float StarDistance(Vec2 p, Vec2 center, float radius, float inner);
// A stroke of `halfWidth` along the segment a..b, round ends.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth);

// A colour `amount` (0..1) of the way to white, or to black for a negative amount.
Color Lighten(Color c, float amount);

// Paints every promotion's picture and backdrop now, on the calling thread, so that no frame
// has to when a card or banner first shows. Safe on a worker while the game runs; a picture
// asked for meanwhile waits for its own painting only.
void PaintHousePictures();

// The big picture of house promotion `creative` (taken modulo their number), `size` pixels
// square, on a transparent ground. Shared; painted on first use.
const TexturePtr& CreativePicture(int creative);
// A vertical gradient backdrop for promotion `creative` with soft light spots.
const TexturePtr& CreativeBackdrop(int creative);
// White rounded rectangle 64 × 64 with corners of radius 24 for nine-slice panels and pills
// (borders of 28 pixels), tinted by the sprite's colour.
const TexturePtr& RoundedPanel();
// A white disc 128 × 128.
const TexturePtr& Disc();
// A white ring 128 × 128, `thickness` 14 pixels, for countdowns (radial fill).
const TexturePtr& Ring();
// A white "×" 64 × 64.
const TexturePtr& CrossMark();
// A white crown 64 × 64 (the leaderboard's first place).
const TexturePtr& Crown();

// The font file for platform texts in every language: the program's text face
// (Application::TextFont), looked up once. Empty only when none of its files exists.
const std::string& PlatformFont();

// The colour of promotion `creative`'s accent (buttons, rings).
Color CreativeAccent(int creative);

}  // namespace engine::platform
