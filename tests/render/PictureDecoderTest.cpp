// The boot's decoding ahead: whatever way a picture comes out of the
// decoder (decoded by a worker, or by the asker because no worker got to
// it), it is the picture the file holds; what is not waiting there is the
// caller's to read; nothing is handed out twice or kept after a stop.

#include "core/files/FileSystem.h"
#include "render/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string TexturePath(const char* name)
{
    FileSystem::Instance()->InitAssetsPath();
    return FileSystem::Instance()->GetAssetsPath() + "Textures/" + name;
}

// Two pictures alike: size, layout and every row's bytes.
bool SamePicture(SDL_Surface* a, SDL_Surface* b)
{
    if (a == nullptr || b == nullptr || a->w != b->w || a->h != b->h ||
        a->format->format != b->format->format || a->pitch != b->pitch)
    {
        return false;
    }
    const size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
    {
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch, row) != 0)
        {
            return false;
        }
    }
    return true;
}

// Pictures of the generated assets, of both depths.
const char* const kPictures[] = {
    "material_earth.png", "material_earth_nm.png", "material_ice.png", "material_wood.png",
    "material_stone.png", "material_zero.png",     "edge_weld_moss.png",
};
} // namespace

TEST(PictureDecoder, HandsOutTheFilesPicturesOnceWhoeverDecodedThem)
{
    struct Case
    {
        const char* what;
        bool waitForWorkers; // false: asked at once, the last first
    };
    for (const Case& test : {Case{"decoded ahead by the workers", true}, Case{"asked before the workers", false}})
    {
        SCOPED_TRACE(test.what);
        PictureDecoder decoder;
        std::vector<std::string> paths;
        for (const char* name : kPictures)
        {
            paths.push_back(TexturePath(name));
        }
        decoder.Queue(paths);
        if (test.waitForWorkers)
        {
            for (int tries = 0; tries < 2000 && decoder.ReadyCount() < paths.size(); ++tries)
            {
                SDL_Delay(5);
            }
            EXPECT_EQ(decoder.ReadyCount(), paths.size());
        }
        for (size_t i = paths.size(); i-- > 0;)
        {
            SDL_Surface* decoded = decoder.Take(paths[i]);
            SDL_Surface* direct = IMG_Load(paths[i].c_str());
            ASSERT_NE(direct, nullptr) << paths[i];
            EXPECT_TRUE(SamePicture(decoded, direct)) << paths[i];
            EXPECT_EQ(decoder.Take(paths[i]), nullptr) << "handed out once: " << paths[i];
            SDL_FreeSurface(decoded);
            SDL_FreeSurface(direct);
        }
        EXPECT_EQ(decoder.ReadyCount(), 0u);
    }
}

TEST(PictureDecoder, WhatIsNotWaitingIsTheCallersToRead)
{
    PictureDecoder decoder;
    const std::string queued = TexturePath(kPictures[0]);
    const std::string missing = TexturePath("no_such_picture.png");
    decoder.Queue({queued, missing});
    struct Case
    {
        std::string path;
        const char* why;
    };
    for (const Case& test : {Case{TexturePath(kPictures[1]), "never queued"},
                             Case{missing, "queued, but the file is not there"}})
    {
        EXPECT_EQ(decoder.Take(test.path), nullptr) << test.why;
    }
    SDL_Surface* picture = decoder.Take(queued);
    EXPECT_NE(picture, nullptr);
    SDL_FreeSurface(picture);
}

TEST(PictureDecoder, AStopLetsGoOfWhatNoOneTookAndANewQueueWorksAgain)
{
    PictureDecoder decoder;
    std::vector<std::string> paths;
    for (const char* name : kPictures)
    {
        paths.push_back(TexturePath(name));
    }
    decoder.Queue(paths);
    decoder.Stop();
    EXPECT_EQ(decoder.ReadyCount(), 0u);
    for (const std::string& path : paths)
    {
        EXPECT_EQ(decoder.Take(path), nullptr) << "let go of at the stop: " << path;
    }

    decoder.Queue({paths.front()});
    SDL_Surface* again = decoder.Take(paths.front());
    SDL_Surface* direct = IMG_Load(paths.front().c_str());
    EXPECT_TRUE(SamePicture(again, direct));
    SDL_FreeSurface(again);
    SDL_FreeSurface(direct);
}
