// A still of the art in place: a field of balls, the walls, the gun with its row, the aim
// line, a bolt and the play display's buttons, drawn by the game's own renderer (headless)
// at a chosen screen size. Used to judge the art at the sizes it is really drawn at.
#pragma once

#include "engine/render/image.h"

#include <string>
#include <vector>

namespace art {

class Catalog;

struct PreviewOptions {
    int width = 540;
    int height = 960;
    // Balls show their colour-figure sprites instead of being tinted.
    bool colorBlind = false;
    // Index into BackdropColors().
    int backdrop = 0;
};

// Draws the still with `catalog`'s sprites. Empty (with a log line) when nothing was drawn.
engine::Image RenderPreview(const Catalog& catalog, const PreviewOptions& options);

// A text the interface would show on a menu still, placed in image pixels (top-left origin).
struct PreviewLabel {
    std::string text;
    int x = 0, y = 0;  // centre of the text
    int size = 24;     // pixel height
};

// The main menu and the level-completed dialog side by side as the interface skin draws them
// (nine-slice panels, buttons with icons, stars, flags, the daily calendar). Labels are not
// drawn: they are returned, for a tool with a font to put on top.
engine::Image RenderMenuPreview(const Catalog& catalog, const PreviewOptions& options,
                                std::vector<PreviewLabel>& labels);
// Makes a catalog (pictures only), draws the still and saves it as PNG.
bool RenderPreview(const std::string& path, const PreviewOptions& options);

}  // namespace art
