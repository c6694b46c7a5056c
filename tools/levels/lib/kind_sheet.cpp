#include "tools/levels/lib/kind_sheet.h"

#include "core/ball_kinds.h"

#include <algorithm>
#include <array>

namespace Tundrix_Engine {
namespace {

// Their joints are twice as long: between two anchor rows the springs would squeeze them, so
// they hang below the last one, side by side, each held by the other as well (one neighbour
// alone would let it swing).
bool LongJoints(BallType t) {
    return t == BallType::Distance || t == BallType::FixedDistance;
}

bool Slider(BallType t) {
    return t == BallType::Slider || t == BallType::SliderDistance;
}

constexpr int kAnchorRows = 6;      // rows 0, 2, ... 10; the kinds between them
constexpr int kSliderRow = 13;      // below the long-jointed kinds, above the gun
constexpr int kLastKindRow = 11;    // under the last anchor row: the long-jointed kinds

}  // namespace

KindSheet MakeKindSheet() {
    KindSheet sheet;
    Level& level = sheet.level;
    level.FirstStarScore = 100;
    level.SecondStarScore = 200;
    level.ThirdStarScore = 300;
    for (int r = 0; r < kAnchorRows; ++r) {
        for (int c = 0; c < Level::MAX_COLS; ++c) level.SetBall(c, r * 2, BallType::Anchor);
    }

    std::vector<BallType> between, hanging, sliding;
    for (const BallKind& k : kBallKinds) {
        if (k.made != KindTemplate::Made || k.type == BallType::Anchor) continue;
        if (Slider(k.type)) {
            sliding.push_back(k.type);
        } else if (LongJoints(k.type)) {
            hanging.push_back(k.type);
        } else {
            between.push_back(k.type);
        }
    }

    // Slots between the anchor rows, every other column, row by row.
    std::vector<std::pair<int, int>> slots;
    for (int r = 1; r < kAnchorRows * 2 - 1; r += 2) {
        for (int c = 0; c < Level::MAX_COLS; c += 2) slots.emplace_back(c, r);
    }
    std::size_t next = 0;
    auto place = [&](BallType kind, int col, int row) {
        level.SetBall(col, row, kind);
        sheet.cells.push_back({col, row, kind});
    };
    for (BallType kind : between) {
        if (next >= slots.size()) break;
        place(kind, slots[next].first, slots[next].second);
        ++next;
    }
    for (std::size_t k = 0; k < hanging.size(); ++k) {
        place(hanging[k], static_cast<int>(k) + 1, kLastKindRow);
    }
    for (std::size_t k = 0; k < sliding.size(); ++k) {
        place(sliding[k], static_cast<int>(k) * 4 + 3, kSliderRow);
    }

    // As few colours as keep three balls to each, none side by side anyway.
    const std::array<BallColor, 4> palette = {BallColor::Red, BallColor::Blue, BallColor::Yellow,
                                              BallColor::Green};
    int colored = 0;
    for (const SheetCell& cell : sheet.cells) colored += KindOf(cell.kind).colored ? 1 : 0;
    const int colours = std::clamp(colored / 3, 1, static_cast<int>(palette.size()));
    int n = 0;
    for (const SheetCell& cell : sheet.cells) {
        if (!KindOf(cell.kind).colored) continue;
        level.SetColor(cell.col, cell.row, palette[static_cast<std::size_t>(n++ % colours)]);
    }

    std::sort(sheet.cells.begin(), sheet.cells.end(), [](const SheetCell& a, const SheetCell& b) {
        return static_cast<int>(a.kind) < static_cast<int>(b.kind);
    });
    return sheet;
}

}  // namespace Tundrix_Engine
