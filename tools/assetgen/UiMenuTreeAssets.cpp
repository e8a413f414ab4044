#include "AssetWriter.h"
#include "Surface.h"

#include "frontend/UIMenuTree.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

// The pictures of the menu tree: the loading page and the plain fills the
// front end loads in both passes, and every icon, stage picture, hero
// picture and comic page the tree names. Stand-ins: each icon a shape in a
// colour drawn from its name, each comic picture marked with its chapter
// and page in digits. Names the tree leaves without a picture of their own
// ("ui_icon_.png" and friends) are left out on purpose: the game shows its
// default texture for them. Runs after the other generators (name order)
// and skips whatever they already wrote.
namespace
{
// The deliberately missing names.
bool NamesNoPicture(const std::string& name)
{
    return name == "ui_icon_.png" || name == "ui_iconsdf_.png" || name.find('.') == std::string::npos;
}

uint32_t NameHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
    {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return hash;
}

// A 3 x 5 digit font; row bits from the left, '-' as index 10.
const uint8_t kDigits[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 0, 7, 0, 0},
};

// True when (x, y) falls on the text drawn with cells of the given size
// from (left, top).
bool OnText(const std::string& text, int x, int y, int left, int top, int cell)
{
    const int gx = (x - left) / cell;
    const int gy = (y - top) / cell;
    if (x < left || y < top || gy >= 5)
    {
        return false;
    }
    const size_t glyph = static_cast<size_t>(gx / 4);
    const int column = gx % 4;
    if (glyph >= text.size() || column == 3)
    {
        return false;
    }
    const char c = text[glyph];
    const int index = c == '-' ? 10 : (c >= '0' && c <= '9' ? c - '0' : -1);
    return index >= 0 && (kDigits[index][gy] >> (2 - column) & 1) != 0;
}

SDL_Surface* Icon(const std::string& name)
{
    const uint32_t hash = NameHash(name);
    const uint32_t r = 60 + hash % 190;
    const uint32_t g = 60 + (hash >> 8) % 190;
    const uint32_t b = 60 + (hash >> 16) % 190;
    const int shape = static_cast<int>((hash >> 24) % 4);
    return MakeSurface(64, 64, [=](int x, int y) {
        const float px = (x + 0.5f - 32.0f) / 32.0f;
        const float py = (y + 0.5f - 32.0f) / 32.0f;
        const float round = std::sqrt(px * px + py * py);
        const float square = std::fmax(std::fabs(px), std::fabs(py));
        bool inside = false;
        switch (shape)
        {
        case 0: inside = round < 0.9f; break;
        case 1: inside = round > 0.5f && round < 0.9f; break;
        case 2: inside = square < 0.8f; break;
        default: inside = std::fabs(px) + std::fabs(py) < 0.95f; break;
        }
        return inside ? Rgba(r, g, b) : Rgba(0, 0, 0, 0);
    });
}

// A comic picture showing its digits ("chapter-page", or the chapter of a header).
SDL_Surface* ComicPicture(const std::string& digits, int width, int height, uint32_t tint)
{
    const int cell = height / 10;
    const int textWidth = static_cast<int>(digits.size()) * 4 * cell;
    const int left = (width - textWidth) / 2;
    const int top = (height - 5 * cell) / 2;
    return MakeSurface(width, height, [=](int x, int y) {
        if (OnText(digits, x, y, left, top, cell))
        {
            return Rgba(20, 20, 30);
        }
        const bool border = x < 6 || y < 6 || x >= width - 6 || y >= height - 6;
        return border ? Rgba(30, 30, 30) : Rgba(240, (200 + tint * 7) % 256, (150 + tint * 13) % 256);
    });
}

// "comic\comic_ch3_4.jpg" -> "3-4", "comic\ui_comic_7_header.jpg" -> "7".
std::string ComicDigits(const std::string& name)
{
    std::string digits;
    for (char c : name)
    {
        if (c >= '0' && c <= '9')
        {
            digits += c;
        }
        else if (c == '_' && !digits.empty() && digits.back() != '-')
        {
            digits += '-';
        }
    }
    while (!digits.empty() && digits.back() == '-')
    {
        digits.pop_back();
    }
    return digits;
}

std::string WithSlashes(std::string name)
{
    for (char& c : name)
    {
        c = c == '\\' ? '/' : c;
    }
    return name;
}

void WritePlainPictures(AssetWriter& writer)
{
    writer.WritePng("UI/black.png", MakeSurface(8, 8, [](int, int) { return Rgba(0, 0, 0); }));
    writer.WritePng("UI/bg2.png", MakeSurface(64, 64, [](int x, int y) { return Rgba(30 + y, 40 + x / 2, 90 + y); }));
    writer.WritePng("UI/bg3.png", MakeSurface(64, 64, [](int x, int y) { return Rgba(90 + x, 50 + y / 2, 40); }));
    writer.WritePng("UI/bg_filter.png",
                    MakeSurface(64, 64, [](int, int y) { return Rgba(255, 255, 255, Clamp255(y * 3.0f)); }));
    writer.WritePng("UI/loading.png", MakeSurface(64, 64, [](int x, int y) {
                        const float dx = x + 0.5f - 32.0f;
                        const float dy = y + 0.5f - 32.0f;
                        return dx * dx + dy * dy < 900.0f ? Rgba(60, 200, 60) : Rgba(0, 0, 0, 0);
                    }));
    writer.WritePng("UI/ui_square_alpha_locked2.png", MakeSurface(64, 64, [](int x, int y) {
                        const bool stripe = ((x - y + 64) / 8) % 2 == 0;
                        return stripe ? Rgba(110, 90, 90, 220) : Rgba(170, 150, 150, 160);
                    }));
    writer.WritePng("UI/loading_blob.png", MakeSurface(64, 64, [](int x, int y) {
                        const float dx = (x + 0.5f - 32.0f) / 32.0f;
                        const float dy = (y + 0.5f - 32.0f) / 32.0f;
                        return Rgba(120, 220, 120, Clamp255((1.0f - (dx * dx + dy * dy)) * 400.0f));
                    }));
    // A dome's normals, packed as 0.5 + 0.5 n.
    writer.WritePng("UI/loading_blob_normal.png", MakeSurface(64, 64, [](int x, int y) {
                        const float dx = (x + 0.5f - 32.0f) / 32.0f;
                        const float dy = (y + 0.5f - 32.0f) / 32.0f;
                        const float dz = std::sqrt(std::fmax(0.0f, 1.0f - dx * dx - dy * dy));
                        return Rgba(Clamp255(127.5f + 127.5f * dx), Clamp255(127.5f - 127.5f * dy),
                                    Clamp255(127.5f + 127.5f * dz));
                    }));
}
} // namespace

ASSET_GENERATOR(UiMenuTreeAssets)
{
    WritePlainPictures(writer);
    const MenuTree& tree = GetMenuTree();
    std::set<std::string> names;
    for (const MenuTreePage& page : tree.mPages)
    {
        names.insert(page.mDef.mIcon);
    }
    for (const MenuTreeItem& item : tree.mItems)
    {
        names.insert(item.mIcon);
    }
    uint32_t tint = 0;
    for (const std::string& name : names)
    {
        if (name.empty() || NamesNoPicture(name))
        {
            continue;
        }
        const std::string file = "UI/" + WithSlashes(name);
        if (writer.Written(file))
        {
            continue;
        }
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
        {
            const bool header = name.find("header") != std::string::npos;
            writer.WriteJpg(file, ComicPicture(ComicDigits(name), 256, header ? 128 : 192, tint++));
        }
        else
        {
            writer.WritePng(file, Icon(name));
        }
    }
}
