#include "frontend/UI.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/draw/PixelRows.h"
#include "frontend/UIButton.h"
#include "render/GX.h"
#include "render/Texture.h"
#include "workshop/WorkshopFilter.h"

#include <GL/glew.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kImageSide = 256;
constexpr int32_t kPlaneBytes = kImageSide * kImageSide;
constexpr int32_t kShrink = 4;
constexpr int32_t kFormatRGBA8 = 21; // the device layer's RGBA8 code
} // namespace

int32_t UI::SaveLevelImage(int32_t mode, int32_t world, int32_t level, Texture* capture)
{
    const std::string menuName = "Levels/p" + std::to_string(mPlayers + 1) + "_mode_" + std::to_string(mode) +
                                 "_world_" + std::to_string(world) + "_level_" + std::to_string(level) +
                                 "_image.txt";
    try
    {
        const int32_t needed = kImageSide * kShrink - 2;
        if (capture == nullptr || !capture->IsValid() || capture->mWidth < needed || capture->mHeight < needed)
        {
            throw "No capture to shrink";
        }
        // Both files are replaced whole, so a failed save keeps the old picture.
        FileSystem* fs = FileSystem::Instance();
        std::unique_ptr<File> file;
        if (gCurrentLevelId != 0)
        {
            const int32_t theme = gCurrentWorld != nullptr ? gCurrentWorld->mTheme : 0;
            const std::string name =
                "UserLevels/lev" + std::to_string(theme) + "_" + std::to_string(gCurrentLevelId - 1) + "_image.txt";
            file.reset(fs->OpenUserFile(name, nullptr, kFileOpenReplace));
        }
        else
        {
            // A story level's picture is only ever replaced, never created.
            std::unique_ptr<File>(fs->OpenAssetFile(menuName, nullptr, kFileOpenExisting))->Close();
            file.reset(fs->OpenAssetFile(menuName, nullptr, kFileOpenReplace));
        }

        const int32_t width = capture->mWidth;
        std::vector<uint8_t> texels(static_cast<size_t>(width) * capture->mHeight * 4);
        glBindTexture(GL_TEXTURE_2D, capture->mName);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);

        // Each picture pixel is the mean of four texels of its 4 x 4 block.
        std::vector<uint8_t> planes(static_cast<size_t>(kPlaneBytes) * 4);
        for (int32_t v = 0; v < kImageSide; ++v)
        {
            for (int32_t u = 0; u < kImageSide; ++u)
            {
                const int32_t x = u * kShrink;
                const int32_t y = v * kShrink;
                const size_t corners[4] = {
                    (static_cast<size_t>(y) * width + x) * 4, (static_cast<size_t>(y) * width + x + 2) * 4,
                    (static_cast<size_t>(y + 2) * width + x) * 4, (static_cast<size_t>(y + 2) * width + x + 2) * 4};
                for (int32_t channel = 0; channel < 4; ++channel)
                {
                    int32_t sum = 0;
                    for (size_t corner : corners)
                    {
                        sum += texels[corner + channel];
                    }
                    planes[static_cast<size_t>(channel) * kPlaneBytes + v * kImageSide + u] =
                        static_cast<uint8_t>(sum / 4);
                }
            }
        }
        const int32_t total = static_cast<int32_t>(planes.size());
        if (file->Write(planes.data(), total) != total)
        {
            file->Discard();
            throw "Short write";
        }
        if (!file->Close())
        {
            throw "Not committed";
        }
        return 1;
    }
    catch (...)
    {
        LogString(1, "Failed to open file in UI::SaveLevelImage: " + menuName + ".le\n");
        return 0;
    }
}

namespace
{
// The picture file of a level button, under the root the loader reads it
// from: shared levels by the slot the download wrote, own levels under the
// filter's world, menu levels beside the level in the assets.
struct LevelImageFile
{
    std::string mName;
    bool mUserFile = false;
};

LevelImageFile LevelImageFileOf(int32_t players, int32_t playersMode, int32_t mode, int32_t world, int32_t level)
{
    if (players >= 2)
    {
        if (playersMode == 0)
        {
            return {"UserLevels/userlevel" + std::to_string(level) + "_image.txt", true};
        }
        return {"UserLevels/lev" + std::to_string(gWorkshopFilter.mWorld) + "_" + std::to_string(level) +
                    "_image.txt",
                true};
    }
    return {"Levels/p" + std::to_string(players + 1) + "_mode_" + std::to_string(mode) + "_world_" +
                std::to_string(world) + "_level_" + std::to_string(level) + "_image.txt",
            false};
}

// The failure line names the picture as the story slots do, whatever root
// it was read from, and says why.
void LogLevelImageFailure(int32_t players, int32_t mode, int32_t world, int32_t level, const std::string& why)
{
    LogString(1, "Failed to load LoadLevelImage Levels/p" + std::to_string(players + 1) + "_mode_" +
                     std::to_string(mode) + "_world_" + std::to_string(world) + "_level_" + std::to_string(level) +
                     "_image.txt: " + why);
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(ResolveFilePath(path), error);
}
} // namespace

int32_t UI::LoadLevelImage(int32_t mode, int32_t world, int32_t group, int32_t level, Texture* texture)
{
    if (gCurrentWorld == nullptr && mPlayers != 0)
    {
        return 0;
    }
    // The last picture of the page: its world counts as loaded from now,
    // whether or not the file is there.
    if (mCurrentPage != nullptr && level + 1 >= mCurrentPage->mEntryCount && group >= 0 && group < kWorldCount)
    {
        mWorldImagesLoaded[group] = 1;
    }
    ReleaseLevelImagesExcept(group);

    if (ReadLevelImageFile(mode, world, level) == 0)
    {
        return 0;
    }
    if (mSnapshotTarget == nullptr || texture == nullptr)
    {
        LogLevelImageFailure(mPlayers, mode, world, level, "no picture target");
        return 0;
    }
    GXRect corner;
    corner.right = kImageSide;
    corner.bottom = kImageSide;
    if (mSnapshotTarget->Lock(0, &mSnapshotTarget->mLocked, &corner, 0) == 0)
    {
        return 0;
    }
    for (int32_t v = 0; v < kImageSide; ++v)
    {
        for (int32_t u = 0; u < kImageSide; ++u)
        {
            const int32_t i = v * kImageSide + u;
            SetTexelRGBA8(mSnapshotTarget, u, v, mImagePlanes[3][i], mImagePlanes[0][i], mImagePlanes[1][i],
                          mImagePlanes[2][i]);
        }
    }
    mSnapshotTarget->Unlock(&corner);
    if (!texture->IsValid())
    {
        texture->Create(kImageSide, kImageSide, 1, 0, kFormatRGBA8, 0);
        if (texture->Lock(0, &texture->mLocked, nullptr, 0) != 0)
        {
            texture->Unlock(nullptr);
        }
        CopyTextureRegion(kImageSide, kImageSide, 0, 0, texture, mSnapshotTarget);
    }
    return 1;
}

int32_t UI::ReadLevelImageFile(int32_t mode, int32_t world, int32_t level)
{
    const LevelImageFile file = LevelImageFileOf(mPlayers, mMode, mode, world, level);
    FileSystem* fs = FileSystem::Instance();
    const std::string root = file.mUserFile ? fs->GetUserPath() : fs->GetAssetsPath();
    // A reader creates nothing: a shared or own level without a picture
    // just shows none; a menu level without one is a fault of the assets.
    if (file.mUserFile && !FileExists(root + file.mName))
    {
        return 0;
    }
    try
    {
        int32_t size = 0;
        std::unique_ptr<File> opened(file.mUserFile ? fs->OpenUserFile(file.mName, &size, kFileOpenExisting)
                                                    : fs->OpenAssetFile(file.mName, &size, kFileOpenExisting));
        if (file.mUserFile && size == 0)
        {
            return 0;
        }
        // A picture is four whole planes and nothing else: a longer file is
        // some other file under the picture's name, not a picture to show.
        if (size != 4 * kPlaneBytes)
        {
            LogLevelImageFailure(mPlayers, mode, world, level,
                                 file.mName + " is " + std::to_string(size) + " bytes, not " +
                                     std::to_string(4 * kPlaneBytes));
            return 0;
        }
        for (uint8_t* plane : mImagePlanes)
        {
            if (opened->Read(plane, kPlaneBytes) != kPlaneBytes)
            {
                throw "Short level image";
            }
        }
        return 1;
    }
    catch (...)
    {
        LogLevelImageFailure(mPlayers, mode, world, level, "the file cannot be read whole");
        return 0;
    }
}

void UI::ReleaseLevelImages()
{
    // Pages 1 to 86 hold the menu's level lists.
    for (int32_t id = 1; id <= 86; ++id)
    {
        if (mPageDefs[id].mId < 0)
        {
            continue;
        }
        UIPage& page = mPages[id];
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            UIButton* button = page.mButtons[i];
            if (button == nullptr || button->mLoadPending == 0 || button->mTexture == nullptr)
            {
                continue;
            }
            // Through the cache: a picture that failed to load is the shared
            // default, which stays.
            ReleaseCachedTexture(button->mTexture, button->mName);
            button->mTexture = nullptr;
        }
    }
}

int32_t UI::ReleaseLevelImagesExcept(int32_t group)
{
    for (UIPage& page : mPages)
    {
        for (int32_t i = 0; i < page.mButtonCount; ++i)
        {
            UIButton* button = page.mButtons[i];
            if (button == nullptr || button->mImageIds[2] < 0 || button->mImageIds[2] == group ||
                button->mImageIds[3] < 0 || button->mTexture == nullptr || !button->mTexture->IsValid())
            {
                continue;
            }
            if (button->mImageIds[2] < kWorldCount)
            {
                mWorldImagesLoaded[button->mImageIds[2]] = 0;
            }
            // The object stays with the button, so the lazy load fills it again.
            button->mTexture->Release();
        }
    }
    return 1;
}

void UI::ShowLevelImage()
{
    UIPage* page = mCurrentPage;
    if (page == nullptr)
    {
        return;
    }
    for (int32_t i = 0; i < page->mButtonCount; ++i)
    {
        UIButton* button = page->mButtons[i];
        if (button != nullptr && button->mImageIds[3] == mLevel)
        {
            LoadLevelImage(button->mImageIds[0], button->mImageIds[1], button->mImageIds[2], button->mImageIds[3],
                           button->mTexture);
            return;
        }
    }
}
