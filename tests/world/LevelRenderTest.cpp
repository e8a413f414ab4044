// The level's render passes under a GL context: which objects each pass
// draws, in which order and with which level pass, the capture's whole-level
// drawing, and how far the character pass lifts characters toward the camera.

#include "frontend/FrameSettingsFill.h"
#include "render/QuadTestEnv.h"

#include "characters/GO_Character.h"
#include "core/tables/Globals.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "render/PredicatedTiling.h"
#include "world/GameObject.h"
#include "world/Level.h"

#include <string>
#include <vector>

namespace
{
struct DrawCall
{
    std::string name;
    int32_t strips;
    float flag;
    int32_t levelPass;

    bool operator==(const DrawCall&) const = default;
};

std::vector<DrawCall> gDraws;

// A level object that records its draws.
class RecordingObject : public GameObject
{
public:
    RecordingObject(const char* name, float depth, int32_t meshType) : mName(name)
    {
        mDepth = depth;
        mMeshType = meshType;
    }
    void Draw(int32_t pass, float flag) override
    {
        gDraws.push_back({mName, pass, flag, gLevel->mRenderPass});
    }
    std::string mName;
};

// A character that records the depth at which it is drawn.
class RecordingCharacter : public GO_Character
{
public:
    void DrawCharacter(int32_t, int32_t, float) override { mDrawnZ.push_back(mPosition.z); }
    std::vector<float> mDrawnZ;
};

class LevelRenderTest : public QuadTest
{
protected:
    void SetUp() override
    {
        QuadTest::SetUp();
        gLevel = new Level();
        // The level's frame hands the renderer its lights.
        FillFrameSettings();
        gDraws.clear();
        mSavedCaptureMode = gCaptureMode;
        gCaptureMode = 1;
    }
    void TearDown() override
    {
        delete gLevel;
        gLevel = nullptr;
        gCaptureMode = mSavedCaptureMode;
        QuadTest::TearDown();
    }

    RecordingObject* Add(const char* name, float depth, int32_t meshType)
    {
        auto* object = new RecordingObject(name, depth, meshType);
        gLevel->mObjects.push_back(object);
        gLevel->mShapeDrawList.push_back(object);
        gLevel->mDrawList.push_back(object);
        return object;
    }

    int32_t mSavedCaptureMode = 1;
};
} // namespace

TEST_F(LevelRenderTest, ThePassesDrawTheirObjectsInOrder)
{
    Add("thick", 1.2f, 1);
    Add("thin", 0.5f, 1);
    RecordingObject* device = Add("device", 1.2f, 1);
    device->mDeviceType = 0;
    RecordingObject* rope = Add("rope", 1.2f, 1);
    rope->mIsRope = true;

    gLevel->RenderBackdrop();
    const std::vector<DrawCall> backdrop = {
        // The thin shape's body twice, first with the background pass.
        {"thin", 0, -0.7f, 1},   {"thin", 0, -0.7f, 0},
        // The strips of every shape that is no rope.
        {"thick", 1, 0.0f, 0},   {"thin", 1, 0.0f, 0},   {"device", 1, 0.0f, 0},
        // Thick devices, then the ropes with depth writes off.
        {"device", 0, 0.0f, 1},  {"rope", 0, 0.0f, 1},
    };
    EXPECT_EQ(gDraws, backdrop);
    EXPECT_EQ(gLevel->mRenderPass, 0);

    gDraws.clear();
    gLevel->RenderObjects();
    const std::vector<DrawCall> objects = {
        {"thick", 0, 0.0f, 1}, {"thick", 0, 0.0f, 0}, {"thin", 0, 0.0f, 1}, {"thin", 0, 0.0f, 0},
    };
    EXPECT_EQ(gDraws, objects);
    EXPECT_EQ(gLevel->mRenderPass, 2);
}

TEST_F(LevelRenderTest, ALevelOfThickShapesDrawsNothingThinAndACaptureDrawsEverything)
{
    RecordingObject* hidden = Add("thick", 1.2f, 1);
    hidden->mVisible = 0;
    gLevel->RenderBackdrop();
    gLevel->RenderObjects();
    EXPECT_TRUE(gDraws.empty()) << "a culled object stays undrawn while the game plays";

    // A capture photographs the whole level.
    gCaptureMode = 2;
    gLevel->RenderBackdrop();
    gLevel->RenderObjects();
    for (const DrawCall& call : gDraws)
    {
        EXPECT_EQ(call.name, "thick");
        EXPECT_NE(call.flag, -0.7f) << "no thin-shape draw";
    }
    EXPECT_EQ(gDraws.size(), 3u) << "strips, the shape list and the draw list";
    EXPECT_EQ(hidden->mVisible, 1);
}

TEST_F(LevelRenderTest, TheVertexUpkeepRewritesAShapesRimInFullOnceWhileItIsSeen)
{
    GO_Mesh* seen = new GO_Mesh();
    GO_Mesh* culled = new GO_Mesh();
    for (GO_Mesh* mesh : {seen, culled})
    {
        mesh->mMeshType = kMeshStatic;
        mesh->mDepth = 4.0f;
        gLevel->mObjects.push_back(mesh);
        gLevel->mShapeDrawList.push_back(mesh);
        EXPECT_EQ(mesh->mEdgeRefresh, 1) << "a new shape's rim is written in full first";
    }
    culled->mVisible = 0;
    gLevel->UpdateMeshVertices();
    EXPECT_EQ(seen->mEdgeRefresh, 0);
    EXPECT_EQ(culled->mEdgeRefresh, 1) << "kept until the shape is seen";
    culled->mVisible = 1;
    gLevel->UpdateMeshVertices();
    EXPECT_EQ(culled->mEdgeRefresh, 0);
}

TEST_F(LevelRenderTest, TheCharacterPassLiftsCharactersTowardTheCamera)
{
    Player* savedPlayer = gPlayers[0];
    GO_Character* savedSlots[2] = {gCharacters[0], gCharacters[1]};
    const int32_t savedCount = gCharacterCount;

    RecordingCharacter enemy;
    enemy.mIsAI = 1;
    enemy.mPosition = VectorSet(10.0f, 5.0f, 0.0f, 0.0f);
    gCharacters[0] = nullptr;
    gCharacters[1] = &enemy;
    gCharacterCount = 2;
    gPlayers[0] = nullptr;

    // Without a live player character the enemy is lifted by 2.5.
    gLevel->RenderCharacterPass(1);
    ASSERT_EQ(enemy.mDrawnZ.size(), 1u);
    EXPECT_FLOAT_EQ(enemy.mDrawnZ[0], 2.5f);
    EXPECT_FLOAT_EQ(enemy.mPosition.z, 0.0f) << "and moved back";

    // With one, both take the player character's lift: half its size plus 2.
    Player player;
    RecordingCharacter hero;
    hero.mSize = 3.0f;
    player.mActive = 1;
    player.mCharacter = &hero;
    gPlayers[0] = &player;
    gCharacters[0] = &hero;
    enemy.mDrawnZ.clear();
    gLevel->RenderCharacterPass(1);
    ASSERT_EQ(hero.mDrawnZ.size(), 1u);
    EXPECT_FLOAT_EQ(hero.mDrawnZ[0], 3.5f);
    ASSERT_EQ(enemy.mDrawnZ.size(), 1u);
    EXPECT_FLOAT_EQ(enemy.mDrawnZ[0], 3.5f);

    // A dead enemy is not drawn.
    enemy.mHealth = 0.0f;
    enemy.mDrawnZ.clear();
    gLevel->RenderCharacterPass(1);
    EXPECT_TRUE(enemy.mDrawnZ.empty());

    gPlayers[0] = savedPlayer;
    gCharacters[0] = savedSlots[0];
    gCharacters[1] = savedSlots[1];
    gCharacterCount = savedCount;
}
