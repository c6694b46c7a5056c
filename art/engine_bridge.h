// The one place that turns generated pixels and samples into the engine's sprites and clips,
// so a change in the render or audio module's types is met here alone.
#pragma once

#include "art/pcm.h"
#include "engine/base/math.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class AudioClip;
}

namespace art {

engine::SpritePtr MakeSprite(engine::Image image, std::string_view name, float pixelsPerUnit,
                             engine::Vec2 pivot);
// 16-bit clips: half the memory of float, and far below what these sounds can tell apart.
std::shared_ptr<engine::AudioClip> MakeClip(std::string_view name, const Pcm& pcm);
// The 16-bit samples MakeClip makes of `pcm`, and a clip that takes such samples over.
std::vector<std::int16_t> ToInt16(const Pcm& pcm);
std::shared_ptr<engine::AudioClip> MakeClip(std::string_view name,
                                            std::vector<std::int16_t>&& samples, int channels,
                                            int sampleRate);
// Bytes the clip made from `pcm` holds.
std::size_t ClipBytes(const Pcm& pcm);

}  // namespace art
