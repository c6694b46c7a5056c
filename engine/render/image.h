// CPU-side pictures: RGBA8 pixels in memory order R, G, B, A, row 0 at the top (the order of
// image files). Loading and saving go through SDL_image; a damaged or missing file is logged and
// answered with std::nullopt or false, never a crash.
#pragma once

#include "engine/base/math.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Image {
  public:
    // The largest side accepted from a file or a constructor; larger requests are refused
    // (they come from damaged headers far more often than from real art).
    static constexpr int kMaxSide = 8192;

    // An empty image (0 × 0).
    Image() = default;
    // A `width` × `height` image filled with `fill`. A negative or oversized side is logged and
    // gives an empty image.
    Image(int width, int height, Color32 fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    // The pixel at column x, row y (row 0 at the top). Outside the image: transparent black.
    Color32 GetPixel(int x, int y) const;
    // Outside the image: ignored.
    void SetPixel(int x, int y, Color32 c);
    void Fill(Color32 c);

    // Width × height × 4 bytes, rows top to bottom.
    std::span<const std::uint8_t> Bytes() const { return pixels_; }
    std::span<std::uint8_t> MutableBytes() { return pixels_; }

    // Reads a PNG, JPEG or any other format SDL_image knows; converted to RGBA8.
    static std::optional<Image> Load(const std::string& path);
    static std::optional<Image> LoadFromMemory(std::span<const std::uint8_t> bytes);

    // Write the image; false (with a log line) when the file cannot be written or the image is
    // empty. JPEG quality is clamped to 1..100 and drops alpha.
    bool SavePNG(const std::string& path) const;
    bool SaveJPG(const std::string& path, int quality) const;

    bool operator==(const Image&) const = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
