/*
 * Turns the art code's images and float samples into engine sprites and 16-bit audio clips, moving
 * large buffers where it can.
 */
#include "art/engine_bridge.h"

#include "engine/audio/audio_clip.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace art {

engine::SpritePtr MakeSprite(engine::Image image, std::string_view name, float pixelsPerUnit,
                             engine::Vec2 pivot) {
    std::string n(name);
    auto texture = engine::Texture::Create(std::move(image), n);
    // Covers the whole texture, and is taken before the call below moves the texture pointer away.
    engine::PixelRect all{0, 0, texture->Width(), texture->Height()};
    return engine::Sprite::Create(std::move(texture), all, pivot, pixelsPerUnit, std::move(n));
}

std::vector<std::int16_t> ToInt16(const Pcm& pcm) {
    std::vector<std::int16_t> pcm16(pcm.samples.size());
    for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        float v = engine::Clamp(pcm.samples[i], -1.0f, 1.0f);
        // Clamping first keeps loud samples from overflowing: 1.7 becomes 1.0 and gives 32767,
        // -1.0 gives -32767, and 0.5 rounds from 16383.5 to 16384.
        pcm16[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    return pcm16;
}

std::shared_ptr<engine::AudioClip> MakeClip(std::string_view name, const Pcm& pcm) {
    return MakeClip(name, ToInt16(pcm), pcm.channels, pcm.sampleRate);
}

std::shared_ptr<engine::AudioClip> MakeClip(std::string_view name,
                                            std::vector<std::int16_t>&& samples, int channels,
                                            int sampleRate) {
    return engine::AudioClip::AdoptInt16(std::string(name), std::move(samples), channels,
                                         sampleRate);
}

// The size after conversion to 16 bits, not that of the floats held now.
std::size_t ClipBytes(const Pcm& pcm) {
    return pcm.samples.size() * sizeof(std::int16_t);
}

}  // namespace art
