#include "art/catalog.h"
#include "engine/base/app.h"

#include <string>

namespace art {

// One face draws all six languages, so Russian looks like the others: the program's text face
// (app/identity.cpp). The roles stay apart so that a screen can still give one its own.
std::string Catalog::FontPath(FontRole) {
    return engine::Application::TextFont();
}

}  // namespace art
