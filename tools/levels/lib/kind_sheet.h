// The contact sheet of the ball kinds: a level with one ball of every kind the game makes, each
// where it shows by itself and stays put, so one look at the field shows every kind.
#pragma once

#include "core/enums.h"
#include "levels/level.h"

#include <vector>

namespace Tundrix_Engine {

struct SheetCell {
    int col = 0;
    int row = 0;
    BallType kind = BallType::None;
};

// The level and, in the kind table's order, where each kind stands. Every kind marked Made in
// the kind table gets one cell; kinds still to make are left out, so the sheet follows the
// table as kinds are added. Rows of anchors hold the kinds between them, every other column,
// so no two kinds touch; the two long-jointed kinds (distance, fixed distance) hang side by side
// from the last anchor row and the sliders ride a row of their own. Coloured kinds share as few colours as keep three balls a colour.
struct KindSheet {
    Level level;
    std::vector<SheetCell> cells;
};

KindSheet MakeKindSheet();

}  // namespace Tundrix_Engine
