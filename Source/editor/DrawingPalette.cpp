/*
 * Holds the drawing page's palettes as constant tables and answers questions about them: which
 * item sits in a cell, where a column begins in the shared icon and cursor runs, and which
 * pictures the page needs. The item arrays come first, and kToolPalette joins them into columns
 * with their row counts. ToolPaletteItem and DrawingPagePictures both read through those counts,
 * so a count has to agree with its array. The geometry at the end is changeable state, from which
 * ToolPaletteLeft derives the tool palette's edge.
 */
#include "editor/DrawingPalette.h"

#include <set>

namespace
{
// A row's position is the value the category's member takes, so moving a row changes which tool an
// existing value picks. A new row also needs the count in kToolPalette, the later entries of
// kToolColumnFirstCell and the header's cell totals raised.
const PaletteItem kDrawItems[] = {
    {"Free Draw", "hud_outline.png", "editor_cursor_freedraw.png"},
    {"Rectangle", "hud_rect.png", "editor_cursor_rect.png"},
    {"Oval", "hud_circle.png", "editor_cursor_circle.png"},
    {"Spline Draw", "hud_linedraw.png", "editor_cursor_linedraw.png"},
    {"Line Draw", "hud_line.png", "editor_cursor_line.png"},
    {"Round Brush", "hud_circle_brush.png", "editor_cursor_brush_circle.png"},
    {"Square Brush", "hud_rect_brush.png", "editor_cursor_brush_rect.png"},
};

const PaletteItem kJointItems[] = {
    {"Hard Joint", "hud_joint_fixed.png", "editor_cursor_static.png"},
    {"Pin Joint", "hud_joint_pivot.png", "editor_cursor_pin.png"},
    {"Engine Joint", "hud_joint_engine.png", "editor_cursor_engine.png"},
    {"Hinge", "hud_hinge.png", "editor_cursor_hinge.png"},
    {"Piston", "hud_piston.png", "editor_cursor_piston.png"},
    {"Rod", "hud_rod.png", "editor_cursor_rod.png"},
    {"Torch", "hud_torch.png", "editor_cursor_bracket.png"},
    {"Light", "hud_light2.png", "editor_cursor_bracket.png"},
};

// Row 4 keeps its place so that Bamboo stays at row 5. Taking it out would shift Bamboo to row 4
// and the liquids' first cell from 21 to 20.
const PaletteItem kRopeItems[] = {
    {"Rope", "hud_rope.png", "editor_cursor_rope.png"},
    {"Vine", "hud_vine.png", "editor_cursor_vine.png"},
    {"Rubber", "hud_rubber.png", "editor_cursor_rubber.png"},
    {"Chain", "hud_chain.png", "editor_cursor_chain.png"},
    {"--unused--", "hud_plant.png", "editor_cursor_plant.png"},
    {"Bamboo", "hud_bamboo.png", "editor_cursor_bamboo.png"},
};

const PaletteItem kLiquidItems[] = {
    {"Water", "hud_water.png", "editor_water.png"},
    {"Acid", "hud_acid.png", "editor_acid.png"},
    {"Lava", "hud_lava.png", "editor_lava.png"},
    {"Oil", "hud_oil.png", "editor_oil.png"},
};

// Placing a character shows the free-draw cursor.
const char* const kCharacterCursor = "editor_cursor_freedraw.png";
const PaletteItem kCharacterItems[] = {
    {"Coconut", "editor_coconut.png", kCharacterCursor},
    {"Kiwi", "editor_kiwi.png", kCharacterCursor},
    {"Cherry", "editor_cherry.png", kCharacterCursor},
    {"Carrot", "editor_carrot.png", kCharacterCursor},
    {"Banana", "editor_banana.png", kCharacterCursor},
    {"--not available--", "editor_pineapple.png", kCharacterCursor},
    {"HotDog", "editor_meat_hotdog.png", kCharacterCursor},
    {"Cheddar", "editor_cheese_chunk.png", kCharacterCursor},
    {"Meatball", "editor_meat_meatball.png", kCharacterCursor},
    {"Ham Shank", "editor_meat_shanks.png", kCharacterCursor},
    {"Steak", "editor_meat_steak.png", kCharacterCursor},
    {"Wedge", "editor_cheese_wedge.png", kCharacterCursor},
    {"Gorgonzola", "editor_cheese_riot.png", kCharacterCursor},
};

// Row 2, the time pickup, shows the portal picture; rows 7 on have no caption.
const PaletteItem kPickupItems[] = {
    {"Health", "hud_pickup_health.png", "editor_cursor_pickup_oneoff.png"},
    {"Magic", "hud_pickup_magic.png", "editor_cursor_pickup_oneoff.png"},
    {"Time", "hud_pickup_portal.png", "editor_cursor_pickup_oneoff.png"},
    {"Speed", "hud_pickup_speed.png", "editor_cursor_pickup_oneoff.png"},
    {"Special", "hud_pickup_special.png", "editor_cursor_pickup_oneoff.png"},
    {"Shield", "hud_pickup_shield.png", "editor_cursor_pickup_oneoff.png"},
    {"Crystal", "hud_pickup_crystal.png", "editor_cursor_pickup_oneoff.png"},
    {nullptr, "hud_pickup_crystalball.png", "editor_cursor_pickup_oneoff.png"},
    {nullptr, "hud_pickup_growler.png", "editor_cursor_pickup_oneoff.png"},
    {nullptr, "hud_pickup_acorn.png", "editor_cursor_pickup_oneoff.png"},
    {nullptr, "hud_pickup_scroll.png", "editor_cursor_pickup_oneoff.png"},
    {nullptr, "hud_pickup_clock.png", "editor_cursor_pickup_oneoff.png"},
};

// The entry without an icon must stay last: the 13 drawn rows are 0 to 12, and row 13 is reached
// by the mouse alone.
const PaletteItem kObjectItems[] = {
    {"Rock", "hud_object_rock.png", "editor_cursor_object_rock.png"},
    {"Bouncy Mushroom", "hud_object_mushroom.png", "editor_cursor_object_mushroom.png"},
    {"Atomic Waste", "hud_object_nuclearbarrel.png", "editor_cursor_object_nuclearbarrel.png"},
    {"Land Mine", "hud_object_mine.png", "editor_cursor_object_mine.png"},
    {"Sea Mine", "hud_object_seamine.png", "editor_cursor_object_sea_mine.png"},
    {"--unused--", "hud_object_tntcrate.png", "editor_cursor_object_tntcrate.png"},
    {"Lever", "hud_object_lever.png", "editor_cursor_object_lever.png"},
    {"Portal Disruptor", "hud_object_disruptor.png", "editor_cursor_object_disruptor.png"},
    {"Electro Gun", "hud_object_electrogun.png", "editor_cursor_object_electrogun.png"},
    {"Laser Gun", "hud_object_lasergun.png", "editor_cursor_object_lasergun.png"},
    {"Side Portal", "hud_object_portal.png", "editor_cursor_object_portal.png"},
    {"Water Generator", "hud_object_watergenerator.png", "editor_cursor_object_watergenerator.png"},
    {"COG", "hud_object_cog.png", "editor_cursor_object_cog.png"},
    // Below the last icon: an empty cell only the mouse reaches.
    {"Spaceship", nullptr, "editor_cursor_object_spaceship.png"},
};

// Running sums of the column lengths: draw has 7 cells, so joints begin at 7, ropes at 7 + 8 = 15
// and liquids at 15 + 6 = 21. The 4 liquids end the run at 25, which is kToolIconCells.
constexpr int32_t kToolColumnFirstCell[kToolIconColumns] = {0, 7, 15, 21};
} // namespace

// The counts are typed by hand and not taken from the array sizes: a row added above stays out of
// reach until its count grows, and a count too large reads past the array. The table is const, so
// it is the extern declaration in the header that gives it external linkage.
const ToolPaletteColumn kToolPalette[kToolColumnCount] = {
    {7, 7, kDrawItems},       {8, 8, kJointItems},   {6, 6, kRopeItems},     {4, 4, kLiquidItems},
    {13, 13, kCharacterItems}, {12, 12, kPickupItems}, {13, 14, kObjectItems},
};

// The limit is mMouseRows and not mDrawnRows, so category 6 row 13 gives the spaceship, while
// category 4 row 13 gives null.
const PaletteItem* ToolPaletteItem(int32_t category, int32_t row)
{
    // The category is tested first because the last test indexes kToolPalette with it.
    if (category < 0 || category >= kToolColumnCount || row < 0 || row >= kToolPalette[category].mMouseRows)
    {
        return nullptr;
    }
    return &kToolPalette[category].mItems[row];
}

// The caller has to keep category within 0 to 3, the columns that have a first cell. Hinge, row 3
// of the joints, is cell 7 + 3 = 10. The same number serves the cursor run, which holds the first
// three columns in the same order.
int32_t ToolCellIndex(int32_t category, int32_t row)
{
    return kToolColumnFirstCell[category] + row;
}

const char* const kPickupCursorFile = "editor_cursor_pickup_oneoff.png";

const char* const kAlterOperationFiles[4] = {"hud_connect_collide.png", "hud_connect_weldclean.png",
                                             "hud_connect_weldrough.png", "hud_connect_boolean.png"};
const char* const kAlterModeFiles[2] = {"hud_plus.png", "hud_minus.png"};
// Index 0 is the closed picture, so row r of the open menu stands at r + 1.
const char* const kFileMenuFiles[1 + kFileMenuRows] = {
    "editor_menu.png",       "editor_menu_save.png",    "editor_menu_publish.png", "editor_menu_copy.png",
    "editor_menu_paste.png", "editor_menu_resizeX.png", "editor_menu_resizeY.png", "editor_menu_time.png",
};
const char* const kGridLineFiles[2] = {"grid_horizontal.png", "grid_vertical.png"};
const char* const kPathFile = "hud_path.png";
const char* const kSelectFrameFile = "editor_prototype_highlight2.png";
const char* const kColumnHighlightFile = "editor_prototype_highlight.png";

std::vector<PagePicture> DrawingPagePictures()
{
    std::vector<PagePicture> pictures;
    std::set<std::string> seen;
    // The null test comes first because a std::string must not be built from null; it drops the
    // spaceship's absent icon. The second member of insert's result tells whether the name was
    // new, so a repeated name keeps the kind and place of its first call. The bracket cursor,
    // shared by Torch and Light, is listed once.
    auto add = [&](const char* name, PagePictureKind kind) {
        if (name != nullptr && seen.insert(name).second)
        {
            pictures.push_back({name, kind});
        }
    };
    add(kGridLineFiles[0], PagePictureKind::kGridLine);
    add(kGridLineFiles[1], PagePictureKind::kGridLine);
    for (const char* name : kFileMenuFiles)
    {
        add(name, PagePictureKind::kIcon);
    }
    for (const char* name : kAlterOperationFiles)
    {
        add(name, PagePictureKind::kIcon);
    }
    add(kPathFile, PagePictureKind::kIcon);
    for (const ToolPaletteColumn& column : kToolPalette)
    {
        for (int32_t row = 0; row < column.mMouseRows; ++row)
        {
            add(column.mItems[row].mIcon, PagePictureKind::kIcon);
        }
    }
    for (const ToolPaletteColumn& column : kToolPalette)
    {
        // Runs to mMouseRows so that the spaceship's cursor, below the drawn cells, is listed too.
        for (int32_t row = 0; row < column.mMouseRows; ++row)
        {
            add(column.mItems[row].mCursor, PagePictureKind::kCursor);
        }
    }
    // The pickup rows have already added this name, so the call changes nothing while they use it;
    // it keeps the shared cursor listed should those rows name others.
    add(kPickupCursorFile, PagePictureKind::kCursor);
    add(kSelectFrameFile, PagePictureKind::kFrame);
    add(kColumnHighlightFile, PagePictureKind::kBand);
    for (const char* name : kAlterModeFiles)
    {
        add(name, PagePictureKind::kIcon);
    }
    return pictures;
}

// Icons and row pitch are both 30, so the cells of a column touch, while the column pitch of 33
// leaves 3 pixels between columns. Row 13 starts at 50 + 13 x 30 = 440.
float gPaletteColumnPitch = 33.0f;
float gPaletteIconSize = 30.0f;
float gPaletteRowPitch = 30.0f;
float gMaterialPaletteX = 50.0f;
float gPaletteY = 50.0f;
float gToolPaletteBaseX = 940.0f;
float gToolPaletteX = 1006.0f;

// With the starting values this is 940 + 2 x 33 = 1006, the initial gToolPaletteX. The result is
// returned and not stored, so a changed base or pitch reaches gToolPaletteX when a caller assigns
// it.
float ToolPaletteLeft()
{
    return gToolPaletteBaseX + 2.0f * gPaletteColumnPitch;
}
