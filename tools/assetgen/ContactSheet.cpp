/*
 * Gathers picture names into groups, then draws them as a grid of captioned cells and saves one
 * PNG. The work runs in two passes over the same groups: the first adds up the height so the
 * surface can be made, the second draws headings and cells down it. Both passes must advance by
 * the same amounts, or cells would fall outside the sheet. A picture that can't be read leaves its
 * cell blank and isn't counted, without stopping the rest.
 */
#include "ContactSheet.h"

#include "backgrounds/ThemeTextureSets.h"
#include "core/base/Helpers.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

namespace
{
constexpr int kColumns = 10;
constexpr int kPicture = 144; // each picture fitted into a square of this side
// Leaves 8 pixels either side of the picture; the height leaves 32 below it for the caption.
constexpr int kCellWidth = 160;
constexpr int kCellHeight = 176;
constexpr int kHeadingHeight = 36;
const SDL_Colour kInk = {235, 235, 235, 255};

struct Group
{
    std::string heading;
    std::vector<std::string> files; // relative to the Assets folder
};

// The files of a folder whose lower-case names pass the test, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& assets, const std::string& folder,
                                 bool (*keep)(const std::string&))
{
    std::vector<std::string> files;
    std::error_code error;
    // With the error code passed in, a missing folder yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(assets / folder, error))
    {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && keep(LowerAscii(name)))
        {
            files.push_back(folder + "/" + name);
        }
    }
    // Directory order is unspecified, so sorting keeps the layout the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

bool IsMaterial(const std::string& name)
{
    // Expects a lower-case name. The size test comes before the suffix compare because size() - 4
    // would wrap round on a shorter name. So "material_rock.png" passes, while
    // "material_rock_nm.png" does not.
    return name.rfind("material_", 0) == 0 && name.find("_nm.") == std::string::npos &&
           name.find("height") == std::string::npos && name.size() > 4 &&
           name.compare(name.size() - 4, 4, ".png") == 0;
}

bool IsHudPortrait(const std::string& name)
{
    return name.rfind("hud_", 0) == 0 || name == "hotdog.png";
}

// The order of the groups matters: WriteContactSheet looks up materials as group 0 and portraits
// as group 2.
std::vector<Group> SheetGroups(const std::filesystem::path& assets)
{
    std::vector<Group> groups;
    groups.push_back({"materials", FilesIn(assets, "Textures", IsMaterial)});
    Group skies{"skies", {}};
    std::set<std::string> plates;
    size_t count = 0;
    const ThemeTextureSet* sets = ThemeTextureSets(&count);
    for (size_t i = 0; i < count; ++i)
    {
        // Themes may share a plate. insert().second is true only the first time a name is seen,
        // ignoring case, so each plate gets one cell, in theme order.
        if (plates.insert(LowerAscii(sets[i].mPlate)).second)
        {
            skies.files.push_back(std::string("UI/") + LowerAscii(sets[i].mPlate));
        }
    }
    groups.push_back(skies);
    groups.push_back({"character portraits", FilesIn(assets, "Textures/Hud", IsHudPortrait)});
    return groups;
}

// Centres the text in the given width, or trims both ends equally if it is too long. With a width
// of 156, a 100 pixel line starts 28 in, while a 200 pixel line loses its first and last 22
// pixels.
void DrawText(SDL_Surface* sheet, TTF_Font* font, const std::string& text, int x, int y, int width)
{
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, text.c_str(), kInk);
    if (line == nullptr)
    {
        return;
    }
    SDL_Rect source{std::max(0, (line->w - width) / 2), 0, std::min(line->w, width), line->h};
    SDL_Rect target{x + std::max(0, (width - line->w) / 2), y, source.w, line->h};
    SDL_BlitSurface(line, &source, sheet, &target);
    SDL_FreeSurface(line);
}

// One cell: the picture fitted into its square over a checker (so a clear
// picture shows as clear), its name under it.
bool DrawCell(SDL_Surface* sheet, TTF_Font* font, const std::filesystem::path& assets, const std::string& file, int x,
              int y)
{
    SDL_Surface* loaded = IMG_Load((assets / file).string().c_str());
    if (loaded == nullptr)
    {
        std::fprintf(stderr, "assetgen --sheet: cannot read %s: %s\n", file.c_str(), IMG_GetError());
        return false;
    }
    // Brings any file format to 32 bits with alpha, which the blend over the checker relies on.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (picture == nullptr)
    {
        return false;
    }
    const int left = x + (kCellWidth - kPicture) / 2;
    for (int cy = 0; cy < kPicture; cy += 12)
    {
        for (int cx = 0; cx < kPicture; cx += 12)
        {
            const bool dark = ((cx / 12) + (cy / 12)) % 2 == 0;
            SDL_Rect square{left + cx, y + cy, 12, 12};
            SDL_FillRect(sheet, &square, dark ? SDL_MapRGB(sheet->format, 70, 70, 70) : SDL_MapRGB(sheet->format, 100, 100, 100));
        }
    }
    // The smaller ratio keeps the whole picture inside the square with its proportions, enlarging
    // small ones too. A 288x72 picture scales by 0.5 to 144x36 and sits 54 pixels down.
    const float scale = std::min(static_cast<float>(kPicture) / picture->w, static_cast<float>(kPicture) / picture->h);
    // A very long, thin picture could round down to zero pixels, so each side is kept to at least
    // one.
    const int w = std::max(1, static_cast<int>(picture->w * scale));
    const int h = std::max(1, static_cast<int>(picture->h * scale));
    SDL_Rect target{left + (kPicture - w) / 2, y + (kPicture - h) / 2, w, h};
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_BlitScaled(picture, nullptr, sheet, &target);
    SDL_FreeSurface(picture);
    const std::string name = std::filesystem::path(file).filename().string();
    DrawText(sheet, font, name, x, y + kPicture + 4, kCellWidth - 4);
    return true;
}
} // namespace

bool WriteContactSheet(const std::string& assetsFolder, const std::string& sheetFile, int* cells)
{
    *cells = 0;
    const std::filesystem::path assets(assetsFolder);
    const std::vector<Group> groups = SheetGroups(assets);
    int height = 0;
    for (const Group& group : groups)
    {
        // Rounds up to whole rows: 23 files take 3 rows, and an empty group takes none but still
        // gets its heading.
        const int rows = (static_cast<int>(group.files.size()) + kColumns - 1) / kColumns;
        height += kHeadingHeight + rows * kCellHeight;
    }
    // The skies are named by the themes whether or not they were written.
    if (groups[0].files.empty() && groups[2].files.empty())
    {
        std::fprintf(stderr, "assetgen --sheet: no material pictures or portraits under %s\n", assetsFolder.c_str());
        return false;
    }
    if (TTF_Init() != 0)
    {
        std::fprintf(stderr, "assetgen --sheet: %s\n", TTF_GetError());
        return false;
    }
    const std::string fontFile = (assets / "Fonts/ERASBD.ttf").string();
    TTF_Font* small = TTF_OpenFont(fontFile.c_str(), 11);
    TTF_Font* large = TTF_OpenFont(fontFile.c_str(), 20);
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kColumns * kCellWidth, std::max(height, 1), 32,
                                                        SDL_PIXELFORMAT_RGBA32);
    // The fonts and the sheet are checked together, so one cleanup path below serves every outcome
    // from here on.
    bool ok = small != nullptr && large != nullptr && sheet != nullptr;
    if (!ok)
    {
        std::fprintf(stderr, "assetgen --sheet: cannot open %s or make the sheet: %s\n", fontFile.c_str(),
                     TTF_GetError());
    }
    if (ok)
    {
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 30, 32, 38));
        int y = 0;
        for (const Group& group : groups)
        {
            DrawText(sheet, large, group.heading, 8, y + 6, kColumns * kCellWidth - 16);
            y += kHeadingHeight;
            for (size_t i = 0; i < group.files.size(); ++i)
            {
                // Position comes from the index in the list, not from the count drawn, so a failed
                // picture doesn't shift its neighbours. Index 23 lands in column 3, row 2.
                const int x = static_cast<int>(i % kColumns) * kCellWidth;
                const int row = static_cast<int>(i / kColumns);
                *cells += DrawCell(sheet, small, assets, group.files[i], x, y + row * kCellHeight) ? 1 : 0;
            }
            y += ((static_cast<int>(group.files.size()) + kColumns - 1) / kColumns) * kCellHeight;
        }
        // Listed files may all fail to load, so success depends on what was drawn.
        ok = *cells > 0;
        if (!ok)
        {
            std::fprintf(stderr, "assetgen --sheet: no pictures found under %s\n", assetsFolder.c_str());
        }
        else if (IMG_SavePNG(sheet, sheetFile.c_str()) != 0)
        {
            std::fprintf(stderr, "assetgen --sheet: cannot write %s: %s\n", sheetFile.c_str(), IMG_GetError());
            ok = false;
        }
    }
    if (sheet != nullptr)
    {
        SDL_FreeSurface(sheet);
    }
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (TTF_Font* font : {small, large})
    {
        if (font != nullptr)
        {
            TTF_CloseFont(font);
        }
    }
    TTF_Quit();
    return ok;
}
