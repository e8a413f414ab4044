// Whole game: a drawn shape sends its vertex and index buffers to the GL
// driver only when something wrote them since they were last sent. A shape
// at rest costs no transfer in the next frame; one whose vertices the frame
// rewrote (a rope link stretching, grass swaying, a strip glowing) draws its
// new vertices, so the picture is the one every buffer sent afresh gives.

#include "StoryLevelLayout.h"
#include "characters/GO_Character.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/RenderMesh.h"
#include "world/Level.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace StoryLevelLayout;

// Farther than a character's picture and its trail reach from its centre.
constexpr float kCharacterReach = 6.0f;

std::vector<GO_Mesh*> DrawnMeshes()
{
    std::vector<GO_Mesh*> meshes;
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = dynamic_cast<GO_Mesh*>(object);
        if (mesh != nullptr && mesh->mMesh != nullptr && mesh->mMesh->HasBuffers())
        {
            meshes.push_back(mesh);
        }
    }
    return meshes;
}

// The buffers of the mesh whose GL copy, over what was last sent, differs
// from the CPU copy although nothing marked them written: a writer that
// did not say so.
int32_t BuffersBehindTheirCopies(RenderMesh* mesh)
{
    int32_t behind = 0;
    std::vector<uint8_t> sent;
    for (int32_t buffer = 0; buffer < kMeshBufferCount; ++buffer)
    {
        const uint32_t bytes = mesh->mSentBytes[buffer];
        if (mesh->BufferWritten(buffer) || bytes == 0 || mesh->mShadows[buffer] == nullptr)
        {
            continue;
        }
        sent.assign(bytes, 0);
        glBindBuffer(GL_COPY_READ_BUFFER, mesh->mBuffers[buffer]);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes, sent.data());
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
        behind += std::memcmp(sent.data(), mesh->mShadows[buffer], bytes) != 0 ? 1 : 0;
    }
    return behind;
}

// The window's pixels at every outline point of the level's drawn shapes
// (where their strips, ropes and parts are drawn), leaving out the points
// within reach of a character: a character's picture moves on with every
// draw, whatever the shapes do.
std::vector<uint32_t> ShapePointPixels(const std::vector<uint32_t>& window)
{
    const Camera& camera = *gPlayers[0]->mCamera;
    std::vector<Vector4> characters;
    for (GameObject* object : gLevel->mObjects)
    {
        if (dynamic_cast<GO_Character*>(object) != nullptr)
        {
            characters.push_back(object->mPosition);
        }
    }
    std::vector<uint32_t> pixels;
    for (GameObject* object : gLevel->mObjects)
    {
        const GO_Mesh* mesh = dynamic_cast<const GO_Mesh*>(object);
        if (mesh == nullptr || IsCharacterDisc(mesh))
        {
            continue;
        }
        for (const LinePoint* point : mesh->mlinepoints)
        {
            const Vector4 p = point->mWorldPos;
            const bool nearCharacter = std::any_of(characters.begin(), characters.end(), [&](const Vector4& c) {
                return std::hypot(c.x - p.x, c.y - p.y) < kCharacterReach;
            });
            const WindowPixel pixel = PixelAt(window, camera, p.x, p.y);
            if (!nearCharacter && pixel.inside)
            {
                pixels.push_back(pixel.value & 0x00FFFFFFu);
            }
        }
    }
    return pixels;
}

int32_t DifferentValues(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int32_t count = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        count += a[i] != b[i] ? 1 : 0;
    }
    return count;
}

struct LevelCase
{
    const char* name;
    int32_t world;
    int32_t level;
    bool rewrites; // some shape's vertices change in every frame
};

// Ropes stretching, a conveyor's strip scrolling and devices' parts moving
// against levels whose shapes only stand or lie.
const LevelCase kLevels[] = {
    {"ropes", kRopeLevelWorld, kRopeLevelIndex, true},
    {"devices", kDeviceLevelWorld, kDeviceLevelIndex, true},
    {"hazard", kHazardLevelWorld, kHazardLevelIndex, true},
    {"crates", kCrateLevelWorld, kCrateLevelIndex, false},
    {"burn", kBurnLevelWorld, kBurnLevelIndex, false},
};

class ShapeBuffersGame : public testing::TestWithParam<LevelCase>
{
};
} // namespace

TEST_P(ShapeBuffersGame, AShapeSendsItsBuffersOnlyAfterTheyWereWrittenAndDrawsWhatItHolds)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(GetParam().world, GetParam().level, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFramesPastTheLevelTitle();
    RunGameFrames(30);

    // Over a few production frames no drawn buffer is left behind what its
    // shape wrote, and the frames send fewer buffers than they draw.
    ASSERT_FALSE(DrawnMeshes().empty());
    uint64_t sentInFrames = 0;
    for (int32_t frame = 0; frame < 4; ++frame)
    {
        const uint64_t before = gGX.BufferUploadCount();
        RunGameFrames(1);
        sentInFrames += gGX.BufferUploadCount() - before;
        // Shapes burnt or cut away are gone from the list: it is taken anew.
        for (GO_Mesh* mesh : DrawnMeshes())
        {
            EXPECT_EQ(BuffersBehindTheirCopies(mesh->mMesh), 0) << "shape " << mesh->mUID << " at frame " << frame;
        }
    }

    // A frame as the game presents it sends what its update rewrote, and a
    // level where nothing rewrites a shape sends nothing.
    const uint64_t beforeShown = gGX.BufferUploadCount();
    RunGameFrames(1);
    const uint64_t sentShown = gGX.BufferUploadCount() - beforeShown;
    if (GetParam().rewrites)
    {
        EXPECT_GT(sentShown, 0u);
    }
    else
    {
        EXPECT_EQ(sentShown, 0u);
        EXPECT_EQ(sentInFrames, 0u);
    }

    // The same state drawn again sends nothing, and every buffer sent
    // afresh draws the same shapes: what the frames rewrote was drawn from
    // the driver's copies as it stands in the CPU's.
    const uint64_t beforeKept = gGX.BufferUploadCount();
    const std::vector<uint32_t> kept = ShapePointPixels(RenderAndReadWindow());
    EXPECT_EQ(gGX.BufferUploadCount() - beforeKept, 0u);
    ASSERT_GT(kept.size(), 20u);
    ASSERT_EQ(DifferentValues(kept, ShapePointPixels(RenderAndReadWindow())), 0);
    for (GO_Mesh* mesh : DrawnMeshes())
    {
        for (int32_t buffer = 0; buffer < kMeshBufferCount; ++buffer)
        {
            mesh->mMesh->MarkWritten(buffer);
        }
    }
    const uint64_t beforeFresh = gGX.BufferUploadCount();
    const std::vector<uint32_t> fresh = ShapePointPixels(RenderAndReadWindow());
    const uint64_t sentFresh = gGX.BufferUploadCount() - beforeFresh;
    EXPECT_EQ(DifferentValues(kept, fresh), 0);
    // A frame sends only what changed: less than the whole draw would.
    EXPECT_LT(sentShown, sentFresh);
    EXPECT_LT(sentInFrames / 4, sentFresh) << "sent in 4 frames: " << sentInFrames;
}

INSTANTIATE_TEST_SUITE_P(Levels, ShapeBuffersGame, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });
