// The generated pictures of the drawing page: one file per name the page
// loads, with alpha, no two alike, and every cursor an opaque mark on a
// clear field so the level shows round it.

#include "core/files/FileSystem.h"
#include "editor/DrawingPalette.h"

#include "support/LoadedPicture.h"
#include "support/ScopedFileRoots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// The picture's size and texels as one string of bytes.
std::string Texels(const LoadedPicture& picture)
{
    std::string texels = std::to_string(picture.surface->w) + "x" + std::to_string(picture.surface->h) + ":";
    for (int y = 0; y < picture.surface->h; ++y)
    {
        const auto* row = static_cast<const char*>(picture.surface->pixels) + y * picture.surface->pitch;
        texels.append(row, static_cast<size_t>(picture.surface->w) * 4);
    }
    return texels;
}
} // namespace

TEST(DrawingPageAssets, EachPictureIsItsOwnAndCursorsAreMarksOnAClearField)
{
    ScopedShippedAssets shipped;
    const std::string folder = FileSystem::Instance()->GetAssetsPath() + "Textures/";
    std::map<std::string, std::string> owners; // texels -> name
    int cursors = 0;
    for (const PagePicture& picture : DrawingPagePictures())
    {
        SCOPED_TRACE(picture.mName);
        // Written under its exact mixed-case name, as a PNG with alpha.
        const std::string path = folder + picture.mName;
        ASSERT_EQ(path.substr(path.size() - 4), ".png");
        LoadedPicture loaded(path);
        ASSERT_NE(loaded.surface, nullptr);
        SDL_Surface* raw = IMG_Load(path.c_str());
        ASSERT_NE(raw, nullptr);
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(raw->format->format));
        SDL_FreeSurface(raw);

        const auto [at, added] = owners.emplace(Texels(loaded), picture.mName);
        EXPECT_TRUE(added) << "looks exactly like " << at->second;

        const int w = loaded.surface->w;
        const int h = loaded.surface->h;
        if (picture.mKind == PagePictureKind::kCursor)
        {
            ++cursors;
            int opaque = 0;
            int clear = 0;
            for (int y = 0; y < h; ++y)
            {
                for (int x = 0; x < w; ++x)
                {
                    opaque += loaded.Alpha(x, y) == 255 ? 1 : 0;
                    clear += loaded.Alpha(x, y) == 0 ? 1 : 0;
                }
            }
            EXPECT_EQ(opaque + clear, w * h) << "a cursor is opaque or clear, nothing between";
            EXPECT_GT(opaque, w * h / 10);
            EXPECT_GT(clear, w * h / 2);
            for (const auto& [x, y] :
                 {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
            {
                EXPECT_EQ(loaded.Alpha(x, y), 0);
            }
            // The mark sits on the centre, where the cursor points.
            EXPECT_EQ(loaded.Alpha(w / 2, h / 2), 255);
        }
        else if (picture.mKind == PagePictureKind::kIcon)
        {
            // A cell the size of the palette's, solid in its middle.
            EXPECT_GE(static_cast<float>(w), gPaletteIconSize);
            EXPECT_GT(loaded.Alpha(w / 2, h / 2), 200);
        }
    }
    EXPECT_GT(cursors, 30);
}
