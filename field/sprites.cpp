/*
 * Fills a map from ball colour to figure sprite out of the separate sprite members, and looks
 * figures up in it through the shared instance.
 */
#include "field/sprites.h"

namespace Tundrix_Engine {

Sprites::SpriteRef Sprites::GetColorFigureSprite(BallColor color) {
    Sprites* s = i();
    if (!s) return nullptr;
    // A lookup before the first frame finds the table built already.
    if (s->ColorFigureSprites.empty()) s->BuildTable();
    // Looked up with find, since operator[] would insert an empty entry for an unknown colour.
    auto it = s->ColorFigureSprites.find(color);
    return it == s->ColorFigureSprites.end() ? nullptr : it->second;
}

void Sprites::Start() {
    BuildTable();
}

// Start runs this again after an early lookup, copying the sprite members afresh.
void Sprites::BuildTable() {
    ColorFigureSprites.clear();
    ColorFigureSprites[BallColor::White] = White;
    ColorFigureSprites[BallColor::Black] = Black;
    ColorFigureSprites[BallColor::Green] = Green;
    ColorFigureSprites[BallColor::Aqua] = Aqua;
    ColorFigureSprites[BallColor::Red] = Red;
    ColorFigureSprites[BallColor::Blue] = Blue;
    ColorFigureSprites[BallColor::Yellow] = Yellow;
    ColorFigureSprites[BallColor::Violet] = Violet;
}

}  // namespace Tundrix_Engine
