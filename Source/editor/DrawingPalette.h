#pragma once

#include "meshes/ShapeWorkbench.h"

#include <cstdint>
#include <string>
#include <vector>

// The drawing page's two palettes: the tool palette on the right, one column
// per StaticCategory 0..6 whose row is the item the category's member holds,
// and the material palette on the left. Pictures are named by their files
// under "Textures/".

// One cell of the tool palette: the caption shown for the current item (null:
// none), the cell's icon (null: an empty cell) and the cursor drawn at the
// screen centre while the item is current.
struct PaletteItem
{
    const char* mCaption;
    const char* mIcon;
    const char* mCursor;
};

// One column of the tool palette. The objects column draws 13 cells, but the
// mouse reaches a 14th below them: the spaceship, which has no icon.
struct ToolPaletteColumn
{
    int32_t mDrawnRows;
    int32_t mMouseRows;
    const PaletteItem* mItems; // mMouseRows of them
};

constexpr int32_t kToolColumnCount = 7;
extern const ToolPaletteColumn kToolPalette[kToolColumnCount];
// The cell of a category's row, or null outside the column.
const PaletteItem* ToolPaletteItem(int32_t category, int32_t row);

// The page keeps the icons of columns 0 to 3 in one run and the cursors of
// columns 0 to 2 in another, each column after the one before.
constexpr int32_t kToolIconColumns = 4;   // draw, joints, ropes, liquids
constexpr int32_t kToolCursorColumns = 3; // draw, joints, ropes
constexpr int32_t kToolIconCells = 7 + 8 + 6 + 4;
constexpr int32_t kToolCursorCells = 7 + 8 + 6;
constexpr int32_t kLiquidCount = 4;
constexpr int32_t kPickupRows = 12;
constexpr int32_t kCharacterRows = 13;
constexpr int32_t kObjectDrawnRows = 13;
// Device types 0..13: the objects column's cursors, the spaceship's last.
constexpr int32_t kObjectCursorCount = 14;
// The first cell of a column in those runs.
int32_t ToolCellIndex(int32_t category, int32_t row);

extern const char* const kPickupCursorFile;

// The material palette: columns 0..4 list the materials of the five editor
// categories, column 5 holds the path cell; further right stand the
// alter-mode, alter-operation and file columns.
constexpr int32_t kMaterialColumnCount = 5;
constexpr int32_t kPathColumn = 5;
constexpr int32_t kAlterModeColumn = 16;
constexpr int32_t kAlterOperationColumn = 17;
constexpr int32_t kFileColumn = 18;
// Input focus of the material palette besides a material column.
constexpr int32_t kFocusAlterMode = 6;
constexpr int32_t kFocusAlterOperation = 7;
// Rows of the open file menu.
constexpr int32_t kFileMenuRows = 7;

// Alter operations 0..3 by AlterOperation.
extern const char* const kAlterOperationFiles[4];
// The plus icon, then the minus icon (the alter-mode column shows minus in
// row 0, plus in row 1: row = AlterMode).
extern const char* const kAlterModeFiles[2];
// The closed file column, then the seven items of the open menu.
extern const char* const kFileMenuFiles[1 + kFileMenuRows];
extern const char* const kGridLineFiles[2]; // horizontal, vertical
extern const char* const kPathFile;
extern const char* const kSelectFrameFile;
extern const char* const kColumnHighlightFile;

// What a picture of the page is, for whoever makes or checks the files.
enum class PagePictureKind
{
    kIcon,      // a palette cell
    kCursor,    // a mark drawn at the screen centre over the level
    kGridLine,  // a line of the grid drawn over the level
    kFrame,     // the frame round the chosen cell
    kBand,      // the band behind the focused column
};
struct PagePicture
{
    std::string mName;
    PagePictureKind mKind;
};
// Every picture the page loads, each name once.
std::vector<PagePicture> DrawingPagePictures();

// Palette geometry in screen pixels, shared by the page's drawing and its
// mouse hit test: column c of a palette starts at its left edge + c x pitch,
// row r at gPaletteY + r x row pitch, and every cell is icon-size square.
extern float gPaletteColumnPitch;
extern float gPaletteIconSize;
extern float gPaletteRowPitch;
extern float gMaterialPaletteX;
extern float gPaletteY;
extern float gToolPaletteBaseX;
// The tool palette's left edge: the base plus two column pitches, set anew
// by every update of the page.
extern float gToolPaletteX;
float ToolPaletteLeft();
