#include "frontend/UI.h"

#include "backgrounds/World.h"
#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "render/Texture.h"

#include <GL/glew.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kImageSide = 256;
constexpr int32_t kPlaneBytes = kImageSide * kImageSide;
constexpr int32_t kShrink = 4;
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

int32_t UI::LoadLevelImage(int32_t mode, int32_t world, int32_t group, int32_t level, Texture* texture)
{
    // Reading the picture files comes with the level lists; until then an
    // image button keeps its empty texture and draws nothing.
    return 0;
}
