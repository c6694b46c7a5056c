#include "app/identity.h"

namespace Tundrix_Engine {

engine::AppIdentity GameIdentity() {
    engine::AppIdentity id;
    id.name = "Tundrix";
    id.folder = "tundrix";
    id.logTag = "tundrix";
    id.identifier = "org.tundrix.game";
    id.environmentPrefix = "TUNDRIX";
    // Manrope (fonts-manrope) is heavy and friendly at small sizes, and draws Russian in the
    // same shapes and weight as the Latin languages. DejaVu (fonts-dejavu-core) is on every
    // machine that builds the game and has both alphabets too.
    id.fonts = {"/usr/share/fonts/truetype/manrope/Manrope-ExtraBold.ttf",
                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    id.fallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return id;
}

void SetGameIdentity() {
    engine::Application::SetIdentity(GameIdentity());
}

}  // namespace Tundrix_Engine
