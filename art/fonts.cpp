#include "art/catalog.h"
#include "engine/base/log.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace art {

namespace {

// Dosis (fonts-dosis) is the display face: rounded, heavy, friendly at small sizes; it has no
// Cyrillic. Comfortaa (fonts-comfortaa) is rounded too and covers Russian. DejaVu
// (fonts-dejavu-core) is on every machine that builds the game and covers both.
constexpr const char* kLatin[] = {
    "/usr/share/fonts/opentype/dosis/Dosis-ExtraBold.otf",
    "/usr/share/fonts/opentype/dosis/Dosis-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
constexpr const char* kCyrillic[] = {
    "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

}  // namespace

std::string Catalog::FontPath(FontRole role) {
    std::span<const char* const> candidates = role == FontRole::Cyrillic
                                                  ? std::span<const char* const>(kCyrillic)
                                                  : std::span<const char* const>(kLatin);
    for (const char* path : candidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    engine::Debug::LogErrorf(
        "art: no font for %s labels is installed (tried %zu files); "
        "install fonts-dosis, fonts-comfortaa or fonts-dejavu-core",
        role == FontRole::Cyrillic ? "Cyrillic" : "Latin", candidates.size());
    return {};
}

}  // namespace art
