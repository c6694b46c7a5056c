#include "app/identity.h"

namespace Tundrix_Engine {

engine::AppIdentity GameIdentity() {
    engine::AppIdentity id;
    id.name = "Tundrix";
    id.folder = "tundrix";
    id.logTag = "tundrix";
    id.identifier = "org.tundrix.game";
    id.environmentPrefix = "TUNDRIX";
    // DejaVu (fonts-dejavu-core) is on every machine that builds the game and has Latin and
    // Cyrillic.
    id.fallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return id;
}

void SetGameIdentity() {
    engine::Application::SetIdentity(GameIdentity());
}

}  // namespace Tundrix_Engine
