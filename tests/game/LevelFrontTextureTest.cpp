// Boots the game and launches generated story levels: the level's finishing
// paints every shape's front texture, opaque inside the outline and clear
// outside it.

#include "game/StateGame.h"
#include "game/StateManager.h"
#include "meshes/Outline.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/Texture.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Launches two story levels in turn and checks the front texture of their shapes by reading its
// pixels back. Probe points stepped off each outline point are sorted into inside and outside by
// their signed distance to the outline, and the alpha under each must agree. The second level is
// launched straight from the running first one, with no return to the front end between them.
TEST(LevelFrontTexture, EveryLoadedShapeHoldsItsPaintedMask)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));
    struct Story
    {
        int32_t world;
        int32_t level;
    };
    int32_t painted = 0;
    for (const Story story : {Story{1, 1}, Story{1, 2}})
    {
        SCOPED_TRACE(testing::Message() << "world " << story.world << " level " << story.level);
        gUI->mPlayers = 0;
        gUI->mMode = 0;
        gUI->mWorld = story.world;
        gUI->mLevel = story.level;
        gCurrentLevelId = 0;
        ASSERT_TRUE(StartSelectedLevel(gCurrentLevelId));
        RunGameFrames(2);
        ASSERT_NE(gLevel, nullptr);
        for (GameObject* object : gLevel->mObjects)
        {
            GO_Mesh* mesh = AsMesh(object);
            if (mesh == nullptr || mesh->mlinepoints.size() < 3 || IsCharacterDisc(mesh))
            {
                // A character's disc is never painted.
                continue;
            }
            SCOPED_TRACE(testing::Message() << "shape " << mesh->mUID);
            const int32_t w = mesh->mFrontTextureWidth;
            const int32_t h = mesh->mFrontTextureHeight;
            Texture* texture = mesh->FrontTexture();
            ASSERT_NE(texture, nullptr);
            std::vector<uint8_t> bytes;
            // The size checks that follow must hold before any lookup, since the alpha index is
            // computed from the mesh's w and h, not from the length of the bytes.
            ASSERT_TRUE(texture->ReadPixelsRGBA8(bytes));
            ASSERT_EQ(texture->mWidth, w);
            ASSERT_EQ(texture->mHeight, h);
            if (w > kMaxFrontTextureSize || h > kMaxFrontTextureSize)
            {
                // Too large for the pixel rows: an empty texture.
                for (size_t i = 3; i < bytes.size(); i += 4)
                {
                    // Starting at 3 and stepping by 4 visits just the alpha bytes, so i / 4 names
                    // the failing texel.
                    ASSERT_EQ(bytes[i], 0) << i / 4;
                }
                continue;
            }
            // The texture's rows run from the top; the mask's y upward.
            const float scale = mesh->mFrontTexelsPerUnit;
            const auto alphaAt = [&](const Vector4& p) {
                // The shape's origin maps to the texture's centre: with w = 64 and scale = 8, p.x
                // = 1 gives 8 + 32 + 0.5, which truncates to column 40.
                const int32_t x = static_cast<int32_t>(scale * p.x + w * 0.5f + 0.5f);
                const int32_t y = static_cast<int32_t>(scale * p.y + h * 0.5f + 0.5f);
                if (x < 0 || y < 0 || x >= w || y >= h)
                {
                    return uint8_t{0}; // past the box: nothing there
                }
                return bytes[(static_cast<size_t>(h - 1 - y) * w + x) * 4 + 3];
            };
            int32_t inside = 0;
            int32_t outside = 0;
            for (const LinePoint* point : mesh->mlinepoints)
            {
                for (const float depth : {0.3f, -0.25f})
                {
                    // A positive depth steps against the normal and a negative one along it,
                    // giving one candidate for each side of the outline.
                    const Vector4 probe = point->mPos - point->mNormal * depth;
                    // Near a corner or a thin part the step can land on the other side, so the
                    // measured distance decides, not the sign of depth. Probes within 0.15 of the
                    // outline are not judged.
                    const float distance = SignedDistanceToPath(mesh->mlinepoints, probe);
                    if (distance < -0.15f)
                    {
                        EXPECT_EQ(alphaAt(probe), 255) << probe.x << ", " << probe.y;
                        ++inside;
                    }
                    else if (distance > 0.15f)
                    {
                        EXPECT_EQ(alphaAt(probe), 0) << probe.x << ", " << probe.y;
                        ++outside;
                    }
                }
            }
            // Without these two counts, a shape whose probes all fell near the outline would pass
            // unchecked.
            EXPECT_GT(inside, 0);
            EXPECT_GT(outside, 0);
            ++painted;
        }
    }
    EXPECT_GE(painted, 4);
}
