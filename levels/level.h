// Level profiles. A Level describes one hand-made level: the kind and colour in each cell of a
// 12 × 20 grid, the three star thresholds and a few layout switches. Levels lists them in order
// (loaded from the level files of the data folder at start-up); LevelData is the file record.
#pragma once

#include "core/enums.h"
#include "core/singleton.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tundrix_Engine {

// One hand-made level: a 12 × 20 grid of kinds and colours, three star scores and the layout
// switches. Cell (c, r) is element r + c × MAX_ROWS of both grids.
class Level {
  public:
    static constexpr int MAX_COLS = 12;
    static constexpr int MAX_ROWS = 20;
    static constexpr int CELLS = MAX_COLS * MAX_ROWS;
    static int Cols() { return MAX_COLS; }
    static int Rows() { return MAX_ROWS; }

    // ---- fields, in declared order
    int Num = 0;  // counted from 1; the profile at list index i has Num i + 1
    int Dimension = 0;
    int FirstStarScore = 0, SecondStarScore = 0, ThirdStarScore = 0;
    bool Foldout = false;
    int BallsCount = 0;
    // Cell (c, r) is element r + c × MAX_ROWS.
    std::vector<BallType> Balls = std::vector<BallType>(CELLS, BallType::None);
    std::vector<BallColor> Colors = std::vector<BallColor>(CELLS, BallColor::None);
    std::vector<BallColor> LevelColors;
    bool Shifted = false;
    bool AntimagnetFloof = false;
    Tundrix_Engine::ColorGrouping ColorGrouping = Tundrix_Engine::ColorGrouping::None;
    // Its level file was damaged or is not a file (a folder, a FIFO, a link leading nowhere or
    // outside the data folder): the slot keeps the numbering of the levels after it and is
    // never played. Not part of the file record.
    bool Damaged = false;

    // Whether the profile can be played: it is not a Damaged slot.
    bool Playable() const { return !Damaged; }
    // Whether any cell holds a ball.
    bool HasBalls() const;

    // The kind in column `col` (0..11), row `row` (0..19, 0 at the top); None, with a log
    // line, for a cell outside the grid.
    BallType GetBall(int col, int row) const;
    // Sets one cell's kind; a cell outside the grid is logged and ignored.
    void SetBall(int col, int row, BallType ballType);
    // The colour of one cell; None, with a log line, for a cell outside the grid.
    BallColor GetColor(int col, int row) const;
    // Sets one cell's colour; a cell outside the grid is logged and ignored.
    void SetColor(int col, int row, BallColor ballColor);
    // Every cell of both grids becomes None; the other values stay.
    void Clear();
    // "{data folder}/Levels/{Num}".
    std::string FileName() const;
    // Writes the profile as one LevelData object graph; false (logged) on failure.
    bool SaveToFile() const;
    // Reads FileName() when it exists; a damaged or foreign file is refused with a log line and
    // leaves the profile unchanged. True when the profile was read.
    bool LoadFromFile();
    // The same from "{dataFolder}/Levels/{Num}" (the campaign is read on a worker, which must
    // not look at the application's folders while the game thread may change them).
    bool LoadFromFile(const std::string& dataFolder);
};

// The file record of a profile (Num is part of the file name).
struct LevelData {
    int FirstStarScore = 0, SecondStarScore = 0, ThirdStarScore = 0;
    bool Foldout = false;
    std::vector<BallType> Balls;
    std::vector<BallColor> Colors;
    bool Shifted = false;
    bool AntimagnetFloor = false;
    Tundrix_Engine::ColorGrouping ColorGrouping = Tundrix_Engine::ColorGrouping::None;

    // One MS-NRBF LevelData graph; grids shorter than 240 cells are written with empty cells
    // to their full size. The same record always gives the same bytes.
    static std::vector<std::uint8_t> Encode(const LevelData& data);
    // None, with a log line saying why, for anything that is not one of our level files.
    static std::optional<LevelData> Decode(const std::vector<std::uint8_t>& bytes);
};

// The level profiles in order; Levels mode plays levels[k - 1] for level k and Adventure draws
// from the same list.
class Levels : public Singleton<Levels> {
  public:
    Levels();

    // The kinds that take a colour when a field is built, in their fixed order: Simple,
    // Chameleon, FreezeColored, BrushColored, BombColored, LightningColored, Anchored. Tools
    // that have no scene use it as it is.
    static std::vector<BallType> DefaultColoredBallTypes();

    // The kinds that take a colour when a field is built (DefaultColoredBallTypes).
    std::vector<BallType> coloredBallTypes;
    // The profiles in order (list index i is level i + 1).
    std::vector<std::shared_ptr<Level>> levels;

    // Whether `t` is one of coloredBallTypes.
    bool IsColored(BallType t) const;
    // Reads "{data folder}/Levels/1", "/2", ... until the first number with nothing in its
    // place. A damaged file, or anything else standing there (a folder, a FIFO, a link that
    // leads nowhere or outside the data folder), is logged and keeps its slot as an empty
    // profile marked Damaged, so the numbers after it still match their files. Returns the
    // number of profiles loaded.
    int LoadAll();
    // The campaign is read on a worker when the game starts (Start), so that reading hundreds
    // of files does not hold back the first frame. Whoever needs the list calls Ready first: it
    // puts the levels read in place, waiting for the worker if it is still at it (it is
    // usually done long before: the list is wanted after the main menu has come up). Does
    // nothing when no read is pending; a list filled meanwhile is kept.
    void Ready();
    // The first playable profile numbered above `levelNum` (0 gives the first playable level),
    // or none: damaged slots are passed over, never played.
    std::shared_ptr<Level> PlayableAfter(int levelNum) const;
    // The profiles that can be played, in order (the deck Adventure mode draws from).
    std::vector<std::shared_ptr<Level>> PlayableLevels() const;
    // Empty when campaign level `levelNum` can be played; otherwise why not, in words for a
    // person (past the campaign, a damaged slot, an empty level).
    std::string WhyNotPlayable(int levelNum) const;

  protected:
    // Before the first frame, a list the scene left empty starts to be read from the data
    // folder's level files (Ready), so the game plays the levels of its data folder.
    void Start() override;
    // Takes the levels in as soon as the worker has read them.
    void Update() override;

  private:
    struct Read {
        std::vector<std::shared_ptr<Level>> levels;
        int loaded = 0;
    };
    static Read ReadCampaign(const std::string& dataFolder);
    std::future<Read> pending_;
};

}  // namespace Tundrix_Engine
