/*
 * Sets up the drawing page, fills its picture members and answers neighbour lookups in value
 * lists. The constructor loads the shared mesh texture tables, while the pictures wait for
 * LoadContent, which runs three loaders that all go through LoadPicture. The texture members are
 * plain pointers to what the resource cache returned, so the destructor leaves them alone.
 */
#include "editor/EditorPage_Static.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "editor/Editor.h"
#include "meshes/MeshTextureTables.h"
#include "render/ResourceManager.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <utility>

EditorPage_Static::EditorPage_Static(EditorPage* parent, float x, float y, float width, float height,
                                     int32_t positioned)
    : EditorPage(parent, x, y, width, height, positioned)
{
    // The members hold their defaults already; the tables that every mesh,
    // joint and device draws from come first, before anything may draw.
    LoadMeshTextureTables();
}

EditorPage_Static::~EditorPage_Static()
{
    // The points belong to the outline-point pool: only the vectors go.
    std::vector<LinePoint*>().swap(mOutlinePath);
    // Swapping with an empty temporary gives up the vector's capacity too, which clear() would
    // keep.
    std::vector<LinePoint*>().swap(mPath);
}

bool EditorPage_Static::LoadContent()
{
    // LoadPicture uses gResourceManager without a test of its own, so this check covers all three
    // loaders; without a cache the picture members stay null.
    if (gResourceManager != nullptr)
    {
        LoadPageFrames();
        LoadPaletteIcons();
        LoadCursors();
    }
    if (gEditor != nullptr)
    {
        // The selection is settled before the refresh, since the panel shows the rows of what is
        // selected.
        gEditor->SelectNearestObject(nullptr, 1);
        gEditor->RefreshPropertyPanel();
    }
    return true;
}

int32_t EditorPage_Static::NextListValue(std::list<int32_t> values, int32_t current)
{
    const auto found = std::find(values.begin(), values.end(), current);
    // The end test comes first so that std::next is never applied to end(). There is no wrap: in
    // {3, 5, 9}, 5 gives 9, while 9 and an absent 4 come back unchanged.
    if (found == values.end() || std::next(found) == values.end())
    {
        return current;
    }
    return *std::next(found);
}

int32_t EditorPage_Static::PreviousListValue(std::list<int32_t> values, int32_t current)
{
    // An empty list must leave here, because std::next(values.begin()) below needs a first element
    // to step over.
    if (values.empty())
    {
        return current;
    }
    // Starting at the second element guarantees that std::prev has something to return: in {3, 5,
    // 9}, 9 gives 5 and 3 stays 3.
    const auto found = std::find(std::next(values.begin()), values.end(), current);
    if (found == values.end())
    {
        return current;
    }
    return *std::prev(found);
}

Texture* EditorPage_Static::LoadPicture(const char* name)
{
    // A table entry without a file name yields a null picture and no log line.
    if (name == nullptr)
    {
        return nullptr;
    }
    const std::string path = ResolveFilePath(FileSystem::Instance()->GetAssetsPath() + "Textures/" + name);
    std::error_code error;
    // The error_code overload returns false instead of throwing, and insert().second is true only
    // for a name's first insertion, so repeated loads log once.
    if (!std::filesystem::is_regular_file(path, error) && mReportedMissing.insert(name).second)
    {
        LogString(1, std::string("EditorPage_Static: Textures/") + name + " is missing; the default picture stands in");
    }
    return gResourceManager->LoadTexture(name, false, 0);
}

void EditorPage_Static::LoadPageFrames()
{
    for (int32_t i = 0; i < 2; ++i)
    {
        mGridLineTextures[i] = LoadPicture(kGridLineFiles[i]);
    }
    for (int32_t i = 0; i < 1 + kFileMenuRows; ++i)
    {
        mFileMenuTextures[i] = LoadPicture(kFileMenuFiles[i]);
    }
    for (int32_t i = 0; i < 4; ++i)
    {
        mAlterOperationTextures[i] = LoadPicture(kAlterOperationFiles[i]);
    }
    mPathTexture = LoadPicture(kPathFile);
    mSelectFrameTexture = LoadPicture(kSelectFrameFile);
    mColumnHighlightTexture = LoadPicture(kColumnHighlightFile);
    for (int32_t i = 0; i < 2; ++i)
    {
        mAlterModeTextures[i] = LoadPicture(kAlterModeFiles[i]);
    }
}

void EditorPage_Static::LoadPaletteIcons()
{
    for (int32_t category = 0; category < kToolIconColumns; ++category)
    {
        // Each column stops at its own mDrawnRows; cells past that keep their null pointer.
        for (int32_t row = 0; row < kToolPalette[category].mDrawnRows; ++row)
        {
            mToolIcons[ToolCellIndex(category, row)] = LoadPicture(kToolPalette[category].mItems[row].mIcon);
        }
    }
    for (int32_t row = 0; row < kPickupRows; ++row)
    {
        mPickupIcons[row] = LoadPicture(kToolPalette[kCategoryPickups].mItems[row].mIcon);
    }
    for (int32_t row = 0; row < kObjectDrawnRows; ++row)
    {
        mObjectIcons[row] = LoadPicture(kToolPalette[kCategoryObjects].mItems[row].mIcon);
    }
    for (int32_t row = 0; row < kCharacterRows; ++row)
    {
        mCharacterIcons[row] = LoadPicture(kToolPalette[kCategoryCharacters].mItems[row].mIcon);
    }
}

void EditorPage_Static::LoadCursors()
{
    for (int32_t category = 0; category < kToolCursorColumns; ++category)
    {
        for (int32_t row = 0; row < kToolPalette[category].mDrawnRows; ++row)
        {
            // Same ToolCellIndex as the icons, so one column and row finds both pictures of a
            // cell.
            mToolCursors[ToolCellIndex(category, row)] = LoadPicture(kToolPalette[category].mItems[row].mCursor);
        }
    }
    for (int32_t row = 0; row < kLiquidCount; ++row)
    {
        mLiquidCursors[row] = LoadPicture(kToolPalette[kCategoryLiquids].mItems[row].mCursor);
    }
    // One cursor serves every pickup row, unlike the per-row cursors around it.
    mPickupCursor = LoadPicture(kPickupCursorFile);
    for (int32_t row = 0; row < kObjectCursorCount; ++row)
    {
        mObjectCursors[row] = LoadPicture(kToolPalette[kCategoryObjects].mItems[row].mCursor);
    }
}
