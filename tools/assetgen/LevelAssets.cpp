#include "AssetWriter.h"

#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "core/tables/Globals.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "world/Level.h"
#include "world/LevelContainer.h"
#include "world/LineObjects.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The story levels the front end launches first and the template of a new
// level, written by the game's own level writer (Level::Save and the level
// container writer) into a scratch folder and copied from there.
namespace
{
struct Point2
{
    float x;
    float y;
};

// A drawn shape of the level: its outline (object-local, counter-clockwise)
// is stored as a line object under the mesh's UID.
GO_Mesh* AddShape(Level* level, int32_t uid, int32_t meshType, Point2 position, const std::vector<Point2>& outline,
                  float mass, int32_t material)
{
    auto* mesh = new GO_Mesh();
    mesh->mUID = uid;
    mesh->mMeshType = meshType;
    mesh->mPosition = VectorSet(position.x, position.y, 0.0f, 0.0f);
    mesh->mStartPosition = mesh->mPosition;
    mesh->mMass = mass;
    mesh->mMaterialType = material;
    auto* stored = new std::vector<LinePoint*>();
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        LinePoint* point = AllocLinePoint(mesh);
        point->mPos = VectorSet(outline[i].x, outline[i].y, 0.0f, 0.0f);
        point->mDirection = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
        point->mTopU = static_cast<float>(i) / static_cast<float>(n);
        mesh->mlinepoints.push_back(point);
        LinePoint* copy = AllocLinePoint(mesh);
        const int32_t slot = copy->mPoolIndex;
        *copy = *point;
        copy->mPoolIndex = slot;
        stored->push_back(copy);
    }
    gLineObjects.push_back(stored);
    gLineObjectOwnerIds.push_back(new int32_t(uid));
    level->mObjects.push_back(mesh);
    return mesh;
}

std::vector<Point2> Box(float halfWidth, float halfHeight)
{
    return {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
}

void AddCharacter(int32_t slot, int32_t type, Point2 position)
{
    auto* character = new GO_Character(type, slot, false);
    character->mPosition = VectorSet(position.x, position.y, 0.0f, 0.0f);
    gCharacters[slot] = character;
}

// Starts an empty level for the selection (players index 0, mode 0).
Level* BeginLevel(int32_t world, int32_t levelIndex)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = world;
    gUI->mLevel = levelIndex;
    gCurrentLevelId = 0;
    ClearLineObjects();
    auto* level = new Level();
    gLevel = level;
    level->mExitPortal = new Portal();
    level->mExitPortal->mPosition = VectorSet(90.0f, 12.0f, 0.0f, 0.0f);
    level->mLevX = 128.0f;
    level->mLevY = 64.0f;
    level->mLevTime = 120.0f;
    level->mAvailableCharacters[2] = 1;
    gUI->mSnapShotPosition = VectorSet(40.0f, 20.0f, -60.0f, 0.0f);
    return level;
}

// Saves the level through the game's writer and copies the container.
void FinishLevel(AssetWriter& writer, Level* level, const std::string& scratch, const std::string& assetName)
{
    level->Save();
    const LevelFileNames names = GetLevelFileNames(0, false);
    try
    {
        const std::string bytes = ReadFileToString(scratch + names.mContainerPath);
        writer.WriteBytes(assetName, bytes.data(), bytes.size());
    }
    catch (const char*)
    {
        std::fprintf(stderr, "assetgen: the level writer left no %s\n", names.mContainerPath.c_str());
        writer.WriteBytes(assetName, "", 0);
    }
    for (GO_Character*& character : gCharacters)
    {
        delete character;
        character = nullptr;
    }
    delete level;
    gLevel = nullptr;
    ClearLineObjects();
}

// The flat ground under every level: a wide static slab.
void AddGround(Level* level, int32_t uid)
{
    AddShape(level, uid, kMeshStatic, {64.0f, 4.0f}, Box(60.0f, 3.0f), 0.0f, 0);
}
} // namespace

ASSET_GENERATOR(LevelAssets)
{
    char scratchTemplate[] = "/tmp/assetgen_levels_XXXXXX";
    const char* made = mkdtemp(scratchTemplate);
    if (made == nullptr)
    {
        std::fprintf(stderr, "assetgen: no scratch folder for the levels\n");
        return;
    }
    const std::string scratch = std::string(made) + "/";
    std::error_code error;
    std::filesystem::create_directories(scratch + "Levels", error);
    FileSystem::Instance()->SetPaths(scratch, scratch);
    UI* savedUI = gUI;
    gUI = new UI();
    gWaterGrib = gWaterGrib != nullptr ? gWaterGrib : new WaterGrib();

    // Liquid properties: water, acid, lava and oil, the rest like water.
    for (int32_t k = 0; k < kFluidKindCount; ++k)
    {
        FluidProperties& f = gWaterGrib->mFluid[k];
        f.mFriction = 0.98f;
        f.mResist = 0.1f;
        f.mGravity = 0.05f;
        f.mDensity = k == 3 ? 0.8f : 1.0f;
        f.mHeatBase = k == 2 ? 1.0f : 0.0f;
        f.mHeatMax = 1.0f;
    }
    gWaterGrib->SaveFluidData();
    try
    {
        const std::string fluid = ReadFileToString(scratch + "Levels/fluiddata.xml");
        writer.WriteBytes("Levels/fluiddata.xml", fluid.data(), fluid.size());
    }
    catch (const char*)
    {
        std::fprintf(stderr, "assetgen: fluiddata.xml was not written\n");
    }

    // The template of a new level: the ground and one cherry.
    {
        Level* level = BeginLevel(0, 0);
        AddGround(level, 0);
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, "Levels/empty_level.txt.le");
    }
    // A flat ground.
    for (int32_t world = 0; world < 2; ++world)
    {
        Level* level = BeginLevel(world, 0);
        AddGround(level, 0);
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch,
                     "Levels/p1_mode_0_world_" + std::to_string(world) + "_level_0_lines.txt.le");
    }
    // A slope and a dynamic box that slides down it, with an enemy.
    {
        Level* level = BeginLevel(1, 1);
        AddGround(level, 0);
        AddShape(level, 1, kMeshStatic, {70.0f, 12.0f}, {{-20.0f, -5.0f}, {20.0f, -5.0f}, {20.0f, 5.0f}}, 0.0f, 0);
        AddShape(level, 2, kMeshStatic, {78.0f, 22.0f}, Box(1.5f, 1.5f), 0.5f, 0);
        AddCharacter(0, 2, {20.0f, 10.0f});
        AddCharacter(4, 8, {40.0f, 10.0f});
        FinishLevel(writer, level, scratch, "Levels/p1_mode_0_world_1_level_1_lines.txt.le");
    }
    // A plank hinged to a post through a joint part.
    {
        Level* level = BeginLevel(1, 2);
        AddGround(level, 0);
        GO_Mesh* post = AddShape(level, 1, kMeshStatic, {60.0f, 12.0f}, Box(0.5f, 5.0f), 0.0f, 0);
        GO_Mesh* plank = AddShape(level, 2, kMeshStatic, {60.0f, 17.0f}, Box(8.0f, 0.5f), 0.4f, 0);
        GO_Mesh* joint = AddShape(level, 3, kMeshPart, {60.0f, 17.0f}, Box(0.4f, 0.4f), 0.0f, 0);
        joint->mJointType = 0;
        joint->mObjects.push_back(new ObjectLink{post, post->mUID});
        joint->mObjects.push_back(new ObjectLink{plank, plank->mUID});
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, "Levels/p1_mode_0_world_1_level_2_lines.txt.le");
    }

    delete gUI;
    gUI = savedUI;
    std::filesystem::remove_all(scratch, error);
}
