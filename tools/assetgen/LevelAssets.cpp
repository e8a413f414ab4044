#include "AssetWriter.h"
#include "StoryLevelLayout.h"
#include "WorldAssetsLayout.h"

#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "world/Chains.h"
#include "meshes/Outline.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "effects/WaterGrib.h"
#include "frontend/UI.h"
#include "frontend/UITables.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/Portal.h"
#include "render/LightManager.h"
#include "world/Level.h"
#include "world/LevelContainer.h"
#include "world/LineObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <numbers>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

// The story levels the front end launches first and the template of a new
// level, written by the game's own level writer (Level::Save and the level
// container writer) into a scratch folder and copied from there.
namespace
{
using StoryLevelLayout::OutlinePoint;

struct Point2
{
    float x;
    float y;
};

// A drawn shape of the level: its outline (object-local, counter-clockwise)
// is stored as a line object under the mesh's UID. Every point stores an
// upward blade of the given length (0 lets the top strip choose its own),
// its top-strip coordinate and its edge flag, as a saved level keeps them.
GO_Mesh* AddShape(Level* level, int32_t uid, int32_t meshType, Point2 position, const std::vector<OutlinePoint>& outline,
                  float mass, int32_t material, float bladeLength = 0.0f, bool ropePiece = false)
{
    auto* mesh = new GO_Mesh();
    mesh->mUID = uid;
    mesh->mMeshType = meshType;
    mesh->mPosition = VectorSet(position.x, position.y, 0.0f, 0.0f);
    mesh->mStartPosition = mesh->mPosition;
    mesh->mMass = mass;
    mesh->mMaterialType = material;
    // The depth the editor gives every shape it draws.
    mesh->mDepth = 4.0f;
    for (const OutlinePoint& corner : outline)
    {
        LinePoint* point = AllocLinePoint(mesh);
        point->mPos = VectorSet(corner.x, corner.y, 0.0f, 0.0f);
        point->mEdge = corner.edge;
        mesh->mlinepoints.push_back(point);
    }
    // What characters stand on and run into gets its points spaced as the
    // drawing tools space them, as the level load would space them, so that
    // the ground probes find them all along an edge. Rope pieces keep theirs:
    // characters never collide with them and climb along their points.
    mesh->mIsRope = ropePiece;
    if (meshType == kMeshStatic && mass != -1.0f && !ropePiece)
    {
        SubdivideLongEdges(mesh->mlinepoints);
    }
    auto* stored = new std::vector<LinePoint*>();
    const size_t n = mesh->mlinepoints.size();
    for (size_t i = 0; i < n; ++i)
    {
        LinePoint* point = mesh->mlinepoints[i];
        point->mOwner = mesh;
        point->mDirection = VectorSet(0.0f, 1.0f, bladeLength, bladeLength);
        point->mTopU = StoryLevelLayout::StoredTopU(i, n);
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

std::vector<OutlinePoint> Box(float halfWidth, float halfHeight)
{
    return {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}};
}

// The container file of a story level of the first mode for one player.
std::string StoryLevelFile(int32_t world, int32_t index)
{
    return "Levels/p1_mode_0_world_" + std::to_string(world) + "_level_" + std::to_string(index) + "_lines.txt.le";
}

// A closed outline through the corners with a point every step or less
// along each edge, as the drawing page's tracing leaves a drawn outline.
std::vector<OutlinePoint> TracedOutline(const std::vector<OutlinePoint>& c, float step)
{
    std::vector<OutlinePoint> points;
    for (size_t k = 0; k < c.size(); ++k)
    {
        const OutlinePoint a = c[k];
        const OutlinePoint b = c[(k + 1) % c.size()];
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        const int32_t pieces = std::max(1, static_cast<int32_t>(std::ceil(length / step)));
        for (int32_t i = 0; i < pieces; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(pieces);
            points.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return points;
}

// A box with a point every step or less along its edges, as the drawing
// page's tracing leaves a drawn outline.
std::vector<OutlinePoint> TracedBox(float halfWidth, float halfHeight, float step)
{
    return TracedOutline(
        {{-halfWidth, -halfHeight}, {halfWidth, -halfHeight}, {halfWidth, halfHeight}, {-halfWidth, halfHeight}}, step);
}

void AddCharacter(int32_t slot, int32_t type, Point2 position)
{
    auto* character = new GO_Character(type, slot, false);
    character->mPosition = VectorSet(position.x, position.y, 0.0f, 0.0f);
    gCharacters[slot] = character;
}

// Starts an empty level for the selection (players index 0, mode 0 unless
// given).
Level* BeginLevel(int32_t world, int32_t levelIndex, int32_t players = 0, int32_t mode = 0)
{
    gUI->mPlayers = players;
    gUI->mMode = mode;
    gUI->mWorld = world;
    gUI->mLevel = levelIndex;
    gCurrentLevelId = 0;
    ClearLineObjects();
    auto* level = new Level();
    gLevel = level;
    level->mExitPortal = new Portal();
    level->mExitPortal->mPosition =
        VectorSet(StoryLevelLayout::kOutOfReachExitX, StoryLevelLayout::kOutOfReachExitY, 0.0f, 0.0f);
    level->mLevX = 128.0f;
    level->mLevY = 64.0f;
    level->mLevTime = 120.0f;
    level->mAvailableCharacters[2] = 1;
    gUI->mSnapShotPosition = VectorSet(40.0f, 20.0f, -60.0f, 0.0f);
    // The fog the world's scenery shows in: without one a level shows none.
    int32_t themes[kWorldThemeCount] = {};
    FillWorldThemes(themes);
    const int32_t theme = world >= 0 && world < kWorldThemeCount ? themes[world] : 0;
    if (level->mLightManager != nullptr && theme >= 0 && theme < 12)
    {
        const float* fog = WorldAssetsLayout::kLevelFog[theme];
        level->mLightManager->mFogColor = VectorSet(fog[0], fog[1], fog[2], fog[3]);
    }
    return level;
}

// Saves the level through the game's writer and copies the container.
// In swap play the player changes between two heroes, and a level with one
// hero start gives the second its empty start, the level's corner, where it
// falls out of the level at once and loses it. The swap worlds' levels get a
// second hero on the first one's start (heroes in swap play pass through each
// other).
void AddSwapPartner(Level* level)
{
    if (UI::LaunchRules(gUI->mMode, gUI->mWorld, gUI->mPlayers).mPlayMode != 1)
    {
        return;
    }
    constexpr int32_t kHeroSlots = 4;
    const GO_Character* first = nullptr;
    int32_t heroes = 0;
    int32_t freeSlot = -1;
    for (int32_t slot = 0; slot < kHeroSlots; ++slot)
    {
        const GO_Character* character = gCharacters[slot];
        if (character == nullptr)
        {
            freeSlot = freeSlot < 0 ? slot : freeSlot;
        }
        else if (character->mType < kFirstEnemyType)
        {
            first = first == nullptr ? character : first;
            ++heroes;
        }
    }
    if (heroes != 1 || freeSlot < 0)
    {
        return;
    }
    const int32_t type = first->mType == 0 ? 1 : 0;
    AddCharacter(freeSlot, type, {first->mPosition.x, first->mPosition.y});
    level->mAvailableCharacters[type] = 1;
}

void FinishLevel(AssetWriter& writer, Level* level, const std::string& scratch, const std::string& assetName)
{
    AddSwapPartner(level);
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

// The flat ground under every level: a static slab cut into pieces narrow
// enough for their front textures. Neighbours overlap a little so that the
// walkable top runs on, and the points where they meet are seams. Returns the
// first UID after the pieces.
int32_t AddGround(Level* level, int32_t firstUid)
{
    using namespace StoryLevelLayout;
    const float share = (kGroundRight - kGroundLeft) / static_cast<float>(kGroundPieces);
    const float halfHeight = (kGroundTop - kGroundBottom) * 0.5f;
    const float centreY = (kGroundTop + kGroundBottom) * 0.5f;
    for (int32_t k = 0; k < kGroundPieces; ++k)
    {
        const bool joinsLeft = k > 0;
        const bool joinsRight = k + 1 < kGroundPieces;
        const float left = kGroundLeft + share * static_cast<float>(k) - (joinsLeft ? kGroundOverlap * 0.5f : 0.0f);
        const float right =
            kGroundLeft + share * static_cast<float>(k + 1) + (joinsRight ? kGroundOverlap * 0.5f : 0.0f);
        const float halfWidth = (right - left) * 0.5f;
        const float leftEdge = joinsLeft ? 1.0f : 0.0f;
        const float rightEdge = joinsRight ? 1.0f : 0.0f;
        AddShape(level, firstUid + k, kMeshStatic, {(left + right) * 0.5f, centreY},
                 {{-halfWidth, -halfHeight, leftEdge},
                  {halfWidth, -halfHeight, rightEdge},
                  {halfWidth, halfHeight, rightEdge},
                  {-halfWidth, halfHeight, leftEdge}},
                 0.0f, kMaterialEarth);
    }
    return firstUid + kGroundPieces;
}

// The same slab in two traced pieces, overlapping in the middle, for the
// levels whose characters walk its whole length: the ground probes search the
// level's point grid cell by cell, so a top with points at its ends only is
// missed in mid-span.
void AddTracedGround(Level* level)
{
    using namespace StoryLevelLayout;
    const float groundHalf = (kGroundTop - kGroundBottom) * 0.5f;
    const float groundY = (kGroundTop + kGroundBottom) * 0.5f;
    const float middle = (kGroundLeft + kGroundRight) * 0.5f;
    const float pieceHalf = (middle - kGroundLeft + kGroundOverlap) * 0.5f;
    for (int32_t k = 0; k < kGroundPieces; ++k)
    {
        const float centre = k == 0 ? kGroundLeft + pieceHalf : kGroundRight - pieceHalf;
        AddShape(level, k, kMeshStatic, {centre, groundY}, TracedBox(pieceHalf, groundHalf, 0.65f), 0.0f,
                 kMaterialEarth);
    }
}

// A joint part of a rope as the editor's rope links are: a 0.6 square of the
// link material holding a hinge with the limits of a plain rope, joining two
// pieces that list it back.
GO_Mesh* AddRopeLink(Level* level, int32_t uid, GO_Mesh* a, GO_Mesh* b)
{
    const Vector4 middle = (a->mPosition + b->mPosition) * 0.5f;
    GO_Mesh* link =
        AddShape(level, uid, kMeshPart, {middle.x, middle.y}, Box(0.3f, 0.3f), 0.0f, StoryLevelLayout::kLinkMaterial);
    link->mDepth = 4.0f;
    link->mJointType = 0;
    link->mJointStrength = 2.0f;
    link->mRopeType = 0;
    link->mRopeNumber = a->mRopeNumber;
    link->mJointLoStop = -0.3f;
    link->mJointHiStop = 0.3f;
    link->mJointStopERP = 0.1f;
    link->mJointStopCFM = 0.3f;
    link->mJointBounce = 0.1f;
    for (GO_Mesh* piece : {a, b})
    {
        link->mObjects.push_back(new ObjectLink{piece, piece->mUID});
        piece->mObjects.push_back(new ObjectLink{link, uid});
    }
    return link;
}

// A short rope lying on the ground between the exit and the grass mound:
// three wooden pieces 0.96 apart, each 0.8 across and 1.0 along the rope and
// turned to lie along +x as the editor turns them to the drawn direction.
// The level straightens a chain from its first piece along that direction,
// which leaves this one where it lies. (Nothing holds a rope's end to a
// static shape once the level has straightened it, so it lies rather than
// hangs.)
void AddRope(Level* level)
{
    using namespace StoryLevelLayout;
    const int32_t uids[3] = {kRopePieceFirst, kRopePieceMid, kRopePieceLast};
    GO_Mesh* pieces[3] = {};
    for (int32_t k = 0; k < 3; ++k)
    {
        const float x = 96.0f + 0.96f * static_cast<float>(k);
        GO_Mesh* piece =
            AddShape(level, uids[k], kMeshStatic, {x, kGroundTop + 0.4f}, Box(0.4f, 0.5f), 1.0f, kMaterialWood, 0.0f, true);
        piece->SetRotationEuler(0.0f, 0.0f, -0.5f * std::numbers::pi_v<float>, 0.0f); // up turned to +x
        piece->mDepth = 4.0f;
        piece->mIsRope = true;
        piece->mRopeType = 0;
        piece->mRopeNumber = kRopePieceFirst;
        piece->mEditorAttachable = 1;
        pieces[k] = piece;
    }
    AddRopeLink(level, kRopeLinkFirst, pieces[0], pieces[1]);
    AddRopeLink(level, kRopeLinkLast, pieces[1], pieces[2]);
}

// A rope hanging straight down from top: pieces 0.96 apart turned to point
// down (the level straightens a chain along its first piece's turn), a link
// between each two, a fixed link (joint strength 1.0) above the first piece
// and, when asked, one below the last. Each piece lists the link toward the
// top first. Returns the next free UID.
int32_t AddHangingRope(Level* level, int32_t uid, float x, float top, int32_t count, int32_t ropeType,
                       bool fixedBottom)
{
    const int32_t number = uid;
    auto fixedLink = [&](Vector4 at, GO_Mesh* piece) {
        GO_Mesh* link = AddShape(level, uid++, kMeshPart, {at.x, at.y}, Box(0.3f, 0.3f), 0.0f,
                                 StoryLevelLayout::kLinkMaterial);
        link->mJointType = 0;
        link->mJointStrength = 1.0f;
        link->mRopeType = ropeType;
        link->mRopeNumber = number;
        link->mObjects.push_back(new ObjectLink{piece, piece->mUID});
        piece->mObjects.push_back(new ObjectLink{link, link->mUID});
    };
    std::vector<GO_Mesh*> pieces;
    for (int32_t k = 0; k < count; ++k)
    {
        const float y = top - 0.5f - 0.96f * static_cast<float>(k);
        GO_Mesh* piece = AddShape(level, uid++, kMeshStatic, {x, y}, Box(0.4f, 0.5f), 1.0f, kMaterialWood, 0.0f, true);
        piece->SetRotationEuler(0.0f, 0.0f, std::numbers::pi_v<float>, 0.0f); // up turned to -y
        piece->mIsRope = true;
        piece->mRopeType = ropeType;
        piece->mRopeNumber = number;
        piece->mEditorAttachable = 1;
        pieces.push_back(piece);
    }
    fixedLink(VectorSet(x, top, 0.0f, 0.0f), pieces.front());
    for (int32_t k = 0; k + 1 < count; ++k)
    {
        GO_Mesh* link = AddRopeLink(level, uid++, pieces[k], pieces[k + 1]);
        link->mRopeType = ropeType;
    }
    if (fixedBottom)
    {
        fixedLink(pieces.back()->mPosition - VectorSet(0.0f, 0.5f, 0.0f, 0.0f), pieces.back());
    }
    return uid;
}

// The rope level's shapes: the beam, the three ropes and the block beside
// the first.
void AddRopeLevelShapes(Level* level)
{
    using namespace StoryLevelLayout;
    int32_t uid = kRopeLevelFirstUid;
    AddShape(level, uid++, kMeshStatic, {50.0f, kRopeBeamBottom + 0.5f}, TracedBox(16.0f, 0.5f, 0.65f), 0.0f,
             kMaterialWood);
    const float halfWidth = (kRopeStepBlockRight - kRopeStepBlockLeft) * 0.5f;
    const float halfHeight = (kRopeStepBlockTop - kGroundTop) * 0.5f + 0.25f;
    AddShape(level, uid++, kMeshStatic, {kRopeStepBlockLeft + halfWidth, kRopeStepBlockTop - halfHeight},
             TracedBox(halfWidth, halfHeight, 0.5f), 0.0f, kMaterialEarth);
    uid = AddHangingRope(level, uid, kHangingRopeX, kRopeBeamBottom, kHangingRopePieces, 0, false);
    uid = AddHangingRope(level, uid, kTautRopeX, kRopeBeamBottom, kTautRopePieces, 0, true);
    AddHangingRope(level, uid, kVineX, kRopeBeamBottom, kVinePieces, 5, false);
}

// Decorated shapes out of the way of the level's start, its characters and
// its exit: a spiked, a rubber and a sharp bar high above the ground, and a
// rope and a grass mound on the right end of the ground.
void AddShowcase(Level* level)
{
    using namespace StoryLevelLayout;
    GO_Mesh* mound = AddShape(level, kGrassMound, kMeshStatic, {kGrassMoundX, kGrassMoundY},
                              {std::begin(kGrassMoundOutline), std::end(kGrassMoundOutline)}, 0.0f, kMaterialEarth,
                              kGrassBladeLength);
    mound->mTopTexIndex = kGrassTopIndex;
    mound->mTopTexMixIndex = kGrassMixIndex;
    mound->mTopTexEdgeIndex = kGrassEdgeIndex;
    GO_Mesh* spikes = AddShape(level, kSpikeBar, kMeshStatic, {30.0f, 32.0f}, Box(5.0f, 0.75f), 0.0f, kMaterialMetal);
    spikes->mTopTexIndex = kMaterialMetal + 1; // top pictures count the materials from 1
    spikes->mTopTexEdgeIndex = kSpikeEdgeIndex;
    AddShape(level, kRubberPad, kMeshStatic, {48.0f, 32.0f}, Box(4.0f, 0.75f), 0.0f, kMaterialRubber);
    AddShape(level, kSharpPad, kMeshStatic, {66.0f, 32.0f}, Box(4.0f, 0.75f), 0.0f, kMaterialSharp);
    AddRope(level);
}

// The device level's materials: the piston's halves and the joint parts.
constexpr int32_t kPistonMaterial = 31;
constexpr int32_t kTorchMaterial = 32;
constexpr int32_t kLampMaterial = 33;
constexpr int32_t kRodMaterial = 34;

// A static box at one of the device level's places.
GO_Mesh* AddPlaced(Level* level, const StoryLevelLayout::DevicePlace& place, int32_t meshType, int32_t material)
{
    return AddShape(level, place.uid, meshType, {place.x, place.y}, Box(place.halfWidth, place.halfHeight), 0.0f,
                    material);
}

// Links a joint part and a body both ways.
void Join(GO_Mesh* part, GO_Mesh* body)
{
    part->mObjects.push_back(new ObjectLink{body, body->mUID});
    body->mObjects.push_back(new ObjectLink{part, part->mUID});
}

// Two rows of decorated shapes high above the devices, grass below and
// spikes above, each with a rod standing on it.
void AddDecoratedRows(Level* level)
{
    using namespace StoryLevelLayout;
    int32_t uid = kDecoratedRowFirstUid;
    for (int32_t k = 0; k < kDecoratedRowShapes; ++k)
    {
        const float x = 4.0f + 6.0f * static_cast<float>(k);
        for (const float y : {kDecoratedRowLow, kDecoratedRowHigh})
        {
            const bool grassy = y == kDecoratedRowLow;
            GO_Mesh* shape = AddShape(level, uid++, kMeshStatic, {x, y}, Box(2.5f, 0.75f), 0.0f,
                                      grassy ? kMaterialEarth : kMaterialMetal, grassy ? kGrassBladeLength : 0.0f);
            shape->mTopTexIndex = grassy ? kGrassTopIndex : kMaterialMetal + 1;
            shape->mTopTexMixIndex = grassy ? kGrassMixIndex : 0;
            shape->mTopTexEdgeIndex = grassy ? kGrassEdgeIndex : kSpikeEdgeIndex;
            GO_Mesh* rod = AddShape(level, uid++, kMeshPart, {x, y + 1.75f}, Box(0.25f, 1.0f), 0.0f, kRodMaterial);
            rod->mJointType = 4;
            Join(rod, shape);
        }
    }
}

// The device level: a lever, a piston's two halves, a rod, a torch and a
// lamp standing on the ground, a conveyor driven by an engine, and a grassy
// mound, all static so that each stays where the tests look for it.
void AddDevices(Level* level, GO_Mesh* ground)
{
    using namespace StoryLevelLayout;
    GO_Mesh* lever = AddPlaced(level, kLeverPlace, kMeshStatic, kMaterialMetal);
    lever->mDeviceType = kLeverDevice;
    lever->mPicObject = kLeverDevice;
    lever->mPicIndex = 0;
    GO_Mesh* lower = AddPlaced(level, kPistonLower, kMeshStatic, kPistonMaterial);
    GO_Mesh* upper = AddPlaced(level, kPistonUpper, kMeshStatic, kPistonMaterial);
    lower->mPistonNumber = 1.0f;
    upper->mPistonNumber = 2.0f;
    for (GO_Mesh* half : {lower, upper})
    {
        half->mPartOfBracket = 1;
        half->mDepth = 0.5f;
    }
    for (const DevicePlace* place : {&kRodPlace, &kTorchPlace, &kLampPlace})
    {
        const int32_t material =
            place == &kRodPlace ? kRodMaterial : (place == &kTorchPlace ? kTorchMaterial : kLampMaterial);
        GO_Mesh* part = AddPlaced(level, *place, kMeshPart, material);
        part->mJointType = 4;
        Join(part, ground);
    }
    GO_Mesh* conveyor = AddPlaced(level, kConveyorPlace, kMeshStatic, kConveyorMaterial);
    GO_Mesh* engine = AddPlaced(level, kEnginePlace, kMeshPart, 0);
    engine->mJointType = 0;
    engine->mJointMotorTorque = 10.0f;
    engine->mJointMotorMaxVel = 1.0f;
    Join(engine, conveyor);
    Join(engine, ground);
    const float hw = kDeviceGrassPlace.halfWidth;
    const float hh = kDeviceGrassPlace.halfHeight;
    GO_Mesh* grass = AddShape(level, kDeviceGrassPlace.uid, kMeshStatic, {kDeviceGrassPlace.x, kDeviceGrassPlace.y},
                              {{-hw, -hh, 1.0f}, {hw, -hh, 1.0f}, {hw, hh}, {-hw, hh}}, 0.0f, kMaterialEarth,
                              kGrassBladeLength);
    grass->mTopTexIndex = kGrassTopIndex;
    grass->mTopTexMixIndex = kGrassMixIndex;
    grass->mTopTexEdgeIndex = kGrassEdgeIndex;
    AddDecoratedRows(level);
}

// A lift on its piston standing at x, its four shapes from uid on: a fixed
// lower half held to the world by a weld of its own, the platform as its
// upper half, and the slider part between them. Both parts carry a
// strength, so the level keeps their links as written instead of rebinding
// them to the shapes they sit in. The piston is powered (channel 0 is always
// on), so it runs the platform up to its longest length and back down to its
// shortest, again and again. Returns the next free UID.
int32_t AddPistonLift(Level* level, int32_t uid, float x)
{
    using namespace StoryLevelLayout;
    GO_Mesh* base = AddShape(level, uid++, kMeshStatic, {x, kLiftBaseY}, Box(kLiftBaseHalfWidth, kLiftBaseHalfHeight),
                             0.0f, kPistonMaterial);
    base->mPistonNumber = 1.0f;
    GO_Mesh* lift = AddShape(level, uid++, kMeshStatic, {x, kLiftY},
                             TracedBox(kLiftHalfWidth, kLiftHalfHeight, kLiftOutlineStep), kLiftMass, kMaterialWood);
    lift->mPistonNumber = 2.0f;
    GO_Mesh* weld = AddShape(level, uid++, kMeshPart, {x, kLiftBaseY}, Box(0.3f, 0.3f), 0.0f, 0);
    weld->mJointType = 4;
    weld->mJointStrength = 2.0f;
    Join(weld, base);
    GO_Mesh* piston = AddShape(level, uid++, kMeshPart, {x, kLiftPistonY}, Box(0.3f, 0.3f), 0.0f, 0);
    piston->mJointType = 1;
    piston->mJointStrength = 2.0f;
    piston->mJointMotorTorque = 1.0f;
    piston->mElectricColor = 0.0f;
    piston->mPistonOnce = 0.0f;
    piston->mPistonOut = kLiftPush;
    piston->mPistonIn = kLiftPull;
    piston->mJointLoStop = -kLiftDrop;
    piston->mJointHiStop = kLiftRise;
    Join(piston, lift);
    Join(piston, base);
    return uid;
}

// The hazard level's shapes over the ground: the lift on its piston, the
// sharp block, the molten patch and the low ceiling.
void AddHazards(Level* level)
{
    using namespace StoryLevelLayout;
    AddPistonLift(level, kLiftBase, kLiftX);
    AddShape(level, kSharpBlock, kMeshStatic, {kSharpX, kGroundTop + kSharpHalfHeight},
             TracedBox(kSharpHalfWidth, kSharpHalfHeight, 0.5f), 0.0f, kMaterialSharp);
    AddShape(level, kMoltenPatch, kMeshStatic, {kMoltenX, kGroundTop + kMoltenHalfHeight},
             TracedBox(kMoltenHalfWidth, kMoltenHalfHeight, 0.5f), 0.0f, kMaterialMolten);
    AddShape(level, kLowCeiling, kMeshStatic, {kCeilingX, kCeilingBottom + kCeilingHalfHeight},
             TracedBox(kCeilingHalfWidth, kCeilingHalfHeight, 0.5f), 0.0f, kMaterialMetal);
}
// The liquid properties file: the game's built-in records (water, acid,
// lava and oil, the rest like water), written through the grid's own writer.
void WriteFluidData(AssetWriter& writer, const std::string& scratch)
{
    gWaterGrib = gWaterGrib != nullptr ? gWaterGrib : new WaterGrib();
    gWaterGrib->SetFluidDataBuiltIn();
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
}

// A basin of two walls on the ground with liquid staged between them, from a
// unit above the ground, in the grid's cells of the level's active size.
void AddLiquidBasin(Level* level, float code)
{
    using namespace StoryLevelLayout;
    const float wallHalfHeight = (kBasinWallTop - kGroundTop) * 0.5f + 0.5f;
    const float wallY = kGroundTop - 0.5f + wallHalfHeight;
    AddShape(level, kBasinLeftWall, kMeshStatic, {kBasinLeft - kBasinWallHalfWidth, wallY},
             TracedBox(kBasinWallHalfWidth, wallHalfHeight, 0.5f), 0.0f, kMaterialEarth);
    AddShape(level, kBasinRightWall, kMeshStatic, {kBasinRight + kBasinWallHalfWidth, wallY},
             TracedBox(kBasinWallHalfWidth, wallHalfHeight, 0.5f), 0.0f, kMaterialEarth);
    gWaterGrib->UpdateActiveSize(level->mLevX, level->mLevY);
    const int32_t width = static_cast<int32_t>(gWaterGrib->mActiveCells.x);
    const int32_t height = static_cast<int32_t>(gWaterGrib->mActiveCells.y);
    for (int32_t a = 0; a < 3; ++a)
    {
        std::fill_n(gFluidBlockBuffers[a], width * height, 0.0f);
    }
    for (int32_t y = static_cast<int32_t>(kLiquidBottom * 2.0f); y < static_cast<int32_t>(kLiquidTop * 2.0f); ++y)
    {
        for (int32_t x = static_cast<int32_t>(kBasinLeft * 2.0f); x < static_cast<int32_t>(kBasinRight * 2.0f); ++x)
        {
            gFluidBlockBuffers[0][y * width + x] = kLiquidAmount;
            gFluidBlockBuffers[1][y * width + x] = code;
        }
    }
    level->mHasLiquid = code >= 300.0f && code < 400.0f ? 2 : 1;
    gWaterGrib->mSaveStagedBlock = true;
}

// The swim level's banks and pool floors, and its water and a second
// liquid (acid in the swim level) staged in the pools up to half a unit
// under the ground's top.
void AddSwimLevelShapes(Level* level, float secondCode)
{
    using namespace StoryLevelLayout;
    const float half = (kGroundTop - kGroundBottom) * 0.5f;
    const float y = (kGroundTop + kGroundBottom) * 0.5f;
    // What the second pool touches is metal, which acid leaves alone: the level's
    // shape stays as drawn however long a test waits.
    auto bank = [&](int32_t uid, float left, float right, int32_t material) {
        const float w = (right - left) * 0.5f;
        AddShape(level, uid, kMeshStatic, {left + w, y}, TracedBox(w, half, 0.5f), 0.0f, material);
    };
    bank(kSwimHeroBank, kSwimPitRight, kSwimWaterLeft, kMaterialEarth);
    bank(kSwimMiddleBank, kSwimWaterRight, kSwimAcidLeft, kMaterialMetal);
    bank(kSwimRightGround, kSwimAcidRight, kGroundRight, kMaterialMetal);
    // Each floor reaches a unit under the banks on both sides.
    const float floorHalf = (kSwimPoolFloor - kGroundBottom) * 0.5f;
    const float floorY = (kSwimPoolFloor + kGroundBottom) * 0.5f;
    for (const auto& [uid, left, right, material] :
         {std::tuple{kSwimWaterFloor, kSwimWaterLeft, kSwimWaterRight, kMaterialEarth},
          std::tuple{kSwimAcidFloor, kSwimAcidLeft, kSwimAcidRight, kMaterialMetal}})
    {
        const float w = (right - left) * 0.5f + 1.0f;
        AddShape(level, uid, kMeshStatic, {(left + right) * 0.5f, floorY}, TracedBox(w, floorHalf, 0.5f), 0.0f,
                 material);
    }
    gWaterGrib->UpdateActiveSize(level->mLevX, level->mLevY);
    const int32_t width = static_cast<int32_t>(gWaterGrib->mActiveCells.x);
    const int32_t height = static_cast<int32_t>(gWaterGrib->mActiveCells.y);
    for (int32_t a = 0; a < 3; ++a)
    {
        std::fill_n(gFluidBlockBuffers[a], width * height, 0.0f);
    }
    const int32_t bottom = static_cast<int32_t>(kSwimPoolFloor * 2.0f);
    const int32_t top = static_cast<int32_t>((kGroundTop - 0.5f) * 2.0f);
    for (const auto& [left, right, code] : {std::tuple{kSwimWaterLeft, kSwimWaterRight, kWaterCode},
                                            std::tuple{kSwimAcidLeft, kSwimAcidRight, secondCode}})
    {
        for (int32_t cy = bottom; cy < top; ++cy)
        {
            for (int32_t cx = static_cast<int32_t>(left * 2.0f); cx < static_cast<int32_t>(right * 2.0f); ++cx)
            {
                gFluidBlockBuffers[0][cy * width + cx] = kLiquidAmount;
                gFluidBlockBuffers[1][cy * width + cx] = code;
            }
        }
    }
    level->mHasLiquid = 1;
    gWaterGrib->mSaveStagedBlock = true;
}

// The crate level's crate, a decoration without collision and a hinged pair.
void AddCrateLevelShapes(Level* level)
{
    using namespace StoryLevelLayout;
    AddShape(level, kCrate, kMeshStatic, {kCrateX, kCrateStartY}, TracedBox(kCrateHalf, kCrateHalf, 0.65f),
             kCrateMass, kMaterialWood);
    AddShape(level, kGhostDecoration, kMeshStatic, {kCrateX, kGhostY}, TracedBox(3.0f, 0.4f, 0.65f), -1.0f,
             kMaterialEarth);
    GO_Mesh* left = AddShape(level, kLinkedLeft, kMeshStatic, {kLinkedLeftX, kLinkedY},
                             TracedBox(2.0f, 1.0f, 0.65f), 0.4f, kMaterialWood);
    GO_Mesh* right = AddShape(level, kLinkedRight, kMeshStatic, {kLinkedRightX, kLinkedY},
                              TracedBox(2.0f, 1.0f, 0.65f), 0.4f, kMaterialWood);
    GO_Mesh* hinge = AddShape(level, kLinkedHinge, kMeshPart, {(kLinkedLeftX + kLinkedRightX) * 0.5f, kLinkedY},
                              Box(0.4f, 0.4f), 0.0f, 0);
    hinge->mJointType = 0;
    hinge->mObjects.push_back(new ObjectLink{left, left->mUID});
    hinge->mObjects.push_back(new ObjectLink{right, right->mUID});
    // Joined objects list each other, as a saved level holds them.
    left->mObjects.push_back(new ObjectLink{hinge, hinge->mUID});
    right->mObjects.push_back(new ObjectLink{hinge, hinge->mUID});
}

// Rows of small shapes of four materials with crates dropped from above.
void AddCrowdedShapes(Level* level, int32_t uid)
{
    using namespace StoryLevelLayout;
    const int32_t materials[4] = {kMaterialEarth, kMaterialWood, kMaterialMetal, kMaterialRubber};
    for (int32_t row = 0; row < kCrowdedRows; ++row)
    {
        for (int32_t column = 0; column < kCrowdedColumns; ++column)
        {
            const Point2 at = {10.0f + 7.0f * static_cast<float>(column) + (row % 2 == 0 ? 0.0f : 3.5f),
                               13.0f + 4.0f * static_cast<float>(row)};
            AddShape(level, uid++, kMeshStatic, at, TracedBox(0.8f, 0.4f, 0.65f), 0.0f,
                     materials[(row + column) % 4]);
        }
    }
    for (int32_t i = 0; i < kCrowdedCrates; ++i)
    {
        AddShape(level, uid++, kMeshStatic, {13.5f + 7.0f * static_cast<float>(i), 70.0f},
                 TracedBox(0.7f, 0.7f, 0.65f), 0.3f, kMaterialWood);
    }
}

// The object-grid level's traced ground and the box that falls onto it.
void AddGridLevelShapes(Level* level)
{
    using namespace StoryLevelLayout;
    AddTracedGround(level);
    AddShape(level, kFallingBox, kMeshStatic, {kFallingBoxX, kFallingBoxStartY},
             TracedBox(kFallingBoxHalf, kFallingBoxHalf, 0.5f), kFallingBoxMass, kMaterialWood);
}

// A row of magic pickups on the ground from the left x on.
void AddMagicRow(Level* level, float left)
{
    using namespace StoryLevelLayout;
    for (int32_t i = 0; i < kPowerMagicPickups; ++i)
    {
        const float x = left + kPowerMagicStep * static_cast<float>(i);
        if (AddEffect(133, VectorSet(x, kGroundTop + 1.0f, 0.0f, 0.0f)) == nullptr)
        {
            std::fprintf(stderr, "assetgen: magic pickup %d could not be placed\n", i);
        }
    }
}

// The burning level's traced ground and the free wooden beam on it.
void AddBurnLevelShapes(Level* level)
{
    using namespace StoryLevelLayout;
    AddTracedGround(level);
    AddShape(level, kBurningBeam, kMeshStatic, {kBeamX, kBeamY}, TracedBox(kBeamHalfWidth, kBeamHalfHeight, 0.5f),
             kBeamMass, kMaterialWood);
}

// A traced block standing on the ground from left to right up to top. It
// reaches a unit into the ground, so no gap opens at its foot.
void AddBlockOnGround(Level* level, int32_t uid, float left, float right, float top, int32_t material)
{
    using namespace StoryLevelLayout;
    const float half = (right - left) * 0.5f;
    const float rise = (top - kGroundTop + 1.0f) * 0.5f;
    AddShape(level, uid, kMeshStatic, {left + half, top - rise}, TracedBox(half, rise, 0.5f), 0.0f, material);
}

// A tall wall standing on the ground's bottom, centred at x.
void AddTallWall(Level* level, int32_t uid, float x)
{
    using namespace StoryLevelLayout;
    const float wallHalfHeight = (kWallTop - kGroundBottom) * 0.5f;
    const float wallY = (kWallTop + kGroundBottom) * 0.5f;
    AddShape(level, uid, kMeshStatic, {x, wallY}, TracedBox(kWallHalfWidth, wallHalfHeight, 0.5f), 0.0f,
             kMaterialEarth);
}

// The jump level's walkway, ledge block, tall walls and rubber floor.
void AddJumpCourse(Level* level)
{
    using namespace StoryLevelLayout;
    const float walkHalf = (kWalkwayRight - kGroundLeft) * 0.5f;
    AddShape(level, kJumpWalkway, kMeshStatic, {kGroundLeft + walkHalf, kGroundTop - 1.0f},
             TracedBox(walkHalf, 1.0f, 0.5f), 0.0f, kMaterialEarth);
    AddBlockOnGround(level, kLedgeBlock, kLedgeLeft, kLedgeRight, kLedgeTop, kMaterialEarth);
    AddBlockOnGround(level, kTallWall, kTallWallLeft, kTallWallRight, kTallWallTop, kMaterialEarth);
    AddBlockOnGround(level, kRubberFloor, kRubberLeft, kRubberRight, kRubberTop, kMaterialRubber);
    AddTallWall(level, kJumpPenWall, kJumpPenWallX);
}

// The enemy level's ground: two traced pieces from the level's left side, so
// that a patrol reaches the turn 3 units from it on firm ground.
void AddEnemyLevelGround(Level* level)
{
    using namespace StoryLevelLayout;
    const float half = (kGroundTop - kGroundBottom) * 0.5f;
    const float y = (kGroundTop + kGroundBottom) * 0.5f;
    const float middle = (kEnemyGroundLeft + kGroundRight) * 0.5f;
    const float pieceHalf = (middle - kEnemyGroundLeft + kGroundOverlap) * 0.5f;
    AddShape(level, 0, kMeshStatic, {kEnemyGroundLeft + pieceHalf, y}, TracedBox(pieceHalf, half, 0.65f), 0.0f,
             kMaterialEarth);
    AddShape(level, 1, kMeshStatic, {kGroundRight - pieceHalf, y}, TracedBox(pieceHalf, half, 0.65f), 0.0f,
             kMaterialEarth);
}

// Walls at both ends of the character level's ground.
void AddEndWalls(Level* level)
{
    using namespace StoryLevelLayout;
    AddTallWall(level, kLeftWall, kGroundLeft + kWallHalfWidth);
    AddTallWall(level, kRightWall, kGroundRight - kWallHalfWidth);
}

// The ground-movement level's ice and rubber patches on its run.
void AddSurfacePatches(Level* level)
{
    using namespace StoryLevelLayout;
    const float halfHeight = (kPatchTop - kPatchBottom) * 0.5f;
    const float centreY = (kPatchTop + kPatchBottom) * 0.5f;
    AddShape(level, kIcePatch, kMeshStatic, {(kIcePatchLeft + kIcePatchRight) * 0.5f, centreY},
             TracedBox((kIcePatchRight - kIcePatchLeft) * 0.5f, halfHeight, 0.65f), 0.0f, kMaterialIce);
    AddShape(level, kRubberPatch, kMeshStatic, {(kRubberPatchLeft + kRubberPatchRight) * 0.5f, centreY},
             TracedBox((kRubberPatchRight - kRubberPatchLeft) * 0.5f, halfHeight, 0.65f), 0.0f,
             kMaterialRubber);
}

// The carry level's crate, block and device (dynamic squares let go a little
// over the ground's top, onto which they drop as the level starts) and its wall.
void AddCarryShapes(Level* level)
{
    using namespace StoryLevelLayout;
    const float drop = kGroundTop + kCarryDropHeight;
    AddShape(level, kCarryCrate, kMeshStatic, {kCarryCrateX, drop + kCarryCrateHalf},
             TracedBox(kCarryCrateHalf, kCarryCrateHalf, 0.5f), kCarryCrateMass, kMaterialWood);
    AddShape(level, kCarryBlock, kMeshStatic, {kCarryBlockX, drop + kCarryBlockHalf},
             TracedBox(kCarryBlockHalf, kCarryBlockHalf, 0.5f), kCarryBlockMass, kMaterialWood);
    GO_Mesh* device = AddShape(level, kCarryDevice, kMeshStatic, {kCarryDeviceX, drop + kCarryDeviceHalf},
                               TracedBox(kCarryDeviceHalf, kCarryDeviceHalf, 0.5f), kCarryDeviceMass, kMaterialMetal);
    device->mDeviceType = kCarryDeviceType;
    device->mPicObject = kCarryDeviceType;
    AddBlockOnGround(level, kCarryWall, kCarryWallLeft, kCarryWallRight, kCarryWallTop, kMaterialEarth);
}
// The transit level: the traced ground, the mound to dig and a kiwi.
void WriteTransitLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kTransitLevelWorld, kTransitLevelIndex);
    AddTracedGround(level);
    AddBlockOnGround(level, kDigMound, kDigMoundLeft, kDigMoundRight, kDigMoundTop, kMaterialEarth);
    AddCharacter(0, 1, {kTransitHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kTransitLevelWorld, kTransitLevelIndex));
}

// The climb level: the traced ground, the block to climb, the slab to hang
// under and the ice wall, every shape traced densely, and the carrot.
void WriteClimbLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kClimbLevelWorld, kClimbLevelIndex);
    level->mAvailableCharacters[kClimbHeroType] = 1;
    AddTracedGround(level);
    AddBlockOnGround(level, kClimbBlock, kClimbBlockLeft, kClimbBlockRight, kClimbBlockTop, kMaterialEarth);
    const float overhangHalfWidth = (kOverhangRight - kOverhangLeft) * 0.5f;
    const float overhangHalfHeight = (kOverhangTop - kOverhangBottom) * 0.5f;
    AddShape(level, kClimbOverhang, kMeshStatic,
             {kOverhangLeft + overhangHalfWidth, kOverhangBottom + overhangHalfHeight},
             TracedBox(overhangHalfWidth, overhangHalfHeight, 0.5f), 0.0f, kMaterialEarth);
    AddBlockOnGround(level, kClimbIceWall, kIceWallLeft, kIceWallRight, kIceWallTop, kMaterialIce);
    AddCharacter(0, kClimbHeroType, {kClimbHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kClimbLevelWorld, kClimbLevelIndex));
}

// The navigation level: steps, a wall and a hanging rope for the graph.
void WriteNavLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kNavLevelWorld, kNavLevelIndex);
    AddTracedGround(level);
    for (int32_t k = 0; k < 3; ++k)
    {
        const float left = kNavStairsLeft + kNavStairWidth * static_cast<float>(k);
        AddBlockOnGround(level, kNavStepLow + k, left, left + kNavStairWidth,
                         kGroundTop + kNavStairRise * static_cast<float>(k + 1), kMaterialEarth);
    }
    AddBlockOnGround(level, kNavWallBlock, kNavWallLeft, kNavWallRight, kNavWallTop, kMaterialEarth);
    AddShape(level, kNavBeam, kMeshStatic, {kNavBeamX, kNavBeamBottom + 0.5f}, TracedBox(kNavBeamHalfWidth, 0.5f, 0.5f),
             0.0f, kMaterialWood);
    AddHangingRope(level, kNavRopeFirst, kNavBeamX, kNavBeamBottom, kNavRopePieces, 0, false);
    AddCharacter(0, 1, {kNavHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kNavLevelWorld, kNavLevelIndex));
}

// The template of a new level and the first worlds' shape showcases, slope
// and hinge.
void WriteFirstLevels(AssetWriter& writer, const std::string& scratch)
{
    // The template of a new level: the ground and one cherry.
    {
        Level* level = BeginLevel(0, 0);
        AddGround(level, 0);
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, "Levels/empty_level.txt.le");
    }
    // A flat ground with the decorated shapes.
    for (int32_t world = 0; world < 2; ++world)
    {
        Level* level = BeginLevel(world, 0);
        AddGround(level, 0);
        AddShowcase(level);
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch,
                     "Levels/p1_mode_0_world_" + std::to_string(world) + "_level_0_lines.txt.le");
    }
    // A slope and a dynamic box that slides down it, with an enemy, and the
    // decorated shapes.
    {
        Level* level = BeginLevel(1, 1);
        const int32_t uid = AddGround(level, 0);
        AddShape(level, uid, kMeshStatic, {70.0f, 12.0f}, {{-20.0f, -5.0f}, {20.0f, -5.0f}, {20.0f, 5.0f}}, 0.0f, 0);
        AddShape(level, uid + 1, kMeshStatic, {78.0f, 22.0f}, Box(1.5f, 1.5f), 0.5f, 0);
        AddShowcase(level);
        AddCharacter(0, 2, {20.0f, 10.0f});
        // The enemy stands beyond the slope's steep side: it patrols into that
        // side, out of the hero's way while the first level is looked at.
        AddCharacter(4, 8, {104.0f, 10.0f});
        FinishLevel(writer, level, scratch, "Levels/p1_mode_0_world_1_level_1_lines.txt.le");
    }
    // A plank hinged to a post through a joint part.
    {
        Level* level = BeginLevel(1, 2);
        const int32_t uid = AddGround(level, 0);
        // The hinge sits on the middle of the post's top edge, on one of its
        // outline points: on the rim, not inside the post.
        GO_Mesh* post = AddShape(level, uid, kMeshStatic, {60.0f, 12.0f}, TracedBox(0.5f, 5.0f, 0.5f), 0.0f, 0);
        GO_Mesh* plank = AddShape(level, uid + 1, kMeshStatic, {60.0f, 17.0f}, Box(8.0f, 0.5f), 0.4f, 0);
        GO_Mesh* joint = AddShape(level, uid + 2, kMeshPart, {60.0f, 17.0f}, Box(0.4f, 0.4f), 0.0f, 0);
        joint->mJointType = 0;
        joint->mObjects.push_back(new ObjectLink{post, post->mUID});
        joint->mObjects.push_back(new ObjectLink{plank, plank->mUID});
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, "Levels/p1_mode_0_world_1_level_2_lines.txt.le");
    }
}

// The layout levels of moving over ground: crates, crowds, characters,
// surfaces, jumps, hazards and the object grid.
void WriteGroundLayoutLevels(AssetWriter& writer, const std::string& scratch)
{
    // The crate level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kCrateLevelWorld, kCrateLevelIndex);
        AddGround(level, 0);
        AddCrateLevelShapes(level);
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kCrateLevelWorld, kCrateLevelIndex));
    }

    // The crowded level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kCrowdedLevelWorld, kCrowdedLevelIndex);
        AddCrowdedShapes(level, AddGround(level, 0));
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kCrowdedLevelWorld, kCrowdedLevelIndex));
    }

    // The character level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kCharacterLevelWorld, kCharacterLevelIndex);
        AddTracedGround(level);
        AddEndWalls(level);
        AddTallWall(level, kCharacterPenWall, kEnemyPenWallX);
        AddCharacter(0, 2, {kHeroAX, kCharacterStartY});
        AddCharacter(1, 0, {kHeroBX, kCharacterStartY});
        AddCharacter(4, 8, {kEnemyX, kCharacterStartY});
        FinishLevel(writer, level, scratch, StoryLevelFile(kCharacterLevelWorld, kCharacterLevelIndex));
    }

    // The ground-movement level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kGroundMoveLevelWorld, kGroundMoveLevelIndex);
        AddTracedGround(level);
        AddSurfacePatches(level);
        AddTallWall(level, kGroundMovePenWall, kGroundMovePenWallX);
        AddCharacter(0, 2, {kGroundMoveHeroX, kCharacterStartY});
        AddCharacter(4, 8, {kGroundMoveEnemyX, kCharacterStartY});
        FinishLevel(writer, level, scratch, StoryLevelFile(kGroundMoveLevelWorld, kGroundMoveLevelIndex));
    }

    // The jump level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kJumpLevelWorld, kJumpLevelIndex);
        AddGround(level, 0);
        AddJumpCourse(level);
        AddCharacter(0, 2, {kJumpHeroX, kGroundTop + 0.5f});
        AddCharacter(4, 8, {kJumpEnemyX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kJumpLevelWorld, kJumpLevelIndex));
    }

    // The hazard level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kHazardLevelWorld, kHazardLevelIndex);
        AddGround(level, 0);
        AddHazards(level);
        AddCharacter(0, 2, {kLiftX, kHeroDropY});
        AddCharacter(1, 0, {kSharpX, kHeroDropY});
        FinishLevel(writer, level, scratch, StoryLevelFile(kHazardLevelWorld, kHazardLevelIndex));
    }

    // The object-grid level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kGridLevelWorld, kGridLevelIndex);
        AddGridLevelShapes(level);
        AddCharacter(0, 2, {kGridHeroX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kGridLevelWorld, kGridLevelIndex));
    }
}

// The layout levels of fire and liquid: burning, heat, the basins and
// the swim level.
void WriteFireAndLiquidLayoutLevels(AssetWriter& writer, const std::string& scratch)
{
    // The burning level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kBurnLevelWorld, kBurnLevelIndex);
        level->mAvailableCharacters[kBurnHeroType] = 1;
        AddBurnLevelShapes(level);
        AddMagicRow(level, kBurnHeroX - 1.5f);
        AddCharacter(0, kBurnHeroType, {kBurnHeroX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kBurnLevelWorld, kBurnLevelIndex));
    }

    // The heat level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kHeatLevelWorld, kHeatLevelIndex);
        level->mAvailableCharacters[kHeatHeroType] = 1;
        AddSwimLevelShapes(level, kOilCode);
        AddMagicRow(level, kHeatHeroX - 1.5f);
        AddCharacter(0, kHeatHeroType, {kHeatHeroX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kHeatLevelWorld, kHeatLevelIndex));
        gWaterGrib->mSaveStagedBlock = false;
    }

    // The liquid levels: a basin of water, a pool of lava.
    for (const auto& [world, index, code] : {std::tuple{StoryLevelLayout::kWaterLevelWorld,
                                                        StoryLevelLayout::kWaterLevelIndex, StoryLevelLayout::kWaterCode},
                                             std::tuple{StoryLevelLayout::kLavaLevelWorld,
                                                        StoryLevelLayout::kLavaLevelIndex, StoryLevelLayout::kLavaCode}})
    {
        Level* level = BeginLevel(world, index);
        AddGround(level, 0);
        AddLiquidBasin(level, code);
        AddCharacter(0, 2, {StoryLevelLayout::kLiquidHeroX, StoryLevelLayout::kCharacterStartY});
        FinishLevel(writer, level, scratch, StoryLevelFile(world, index));
        gWaterGrib->mSaveStagedBlock = false;
    }

    // The swim level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kSwimLevelWorld, kSwimLevelIndex);
        AddSwimLevelShapes(level, kAcidCode);
        level->mExitPortal->mPosition = VectorSet(kSwimExitX, kSwimExitY, 0.0f, 0.0f);
        level->mAvailableCharacters[kSwimHeroType] = 1;
        AddCharacter(0, kSwimHeroType, {kSwimHeroX, kGroundTop + 0.5f});
        AddCharacter(4, kSwimEnemyType, {kSwimWaterEnemyX, kSwimWaterEnemyY});
        AddCharacter(5, kSwimEnemyType, {kSwimAcidEnemyX, kSwimEnemyDropY});
        FinishLevel(writer, level, scratch, StoryLevelFile(kSwimLevelWorld, kSwimLevelIndex));
        gWaterGrib->mSaveStagedBlock = false;
    }
}

// The layout levels of fights and machines: devices, enemies, weapons,
// carrying and ropes.
void WriteFightAndMachineLayoutLevels(AssetWriter& writer, const std::string& scratch)
{
    // The device level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kDeviceLevelWorld, kDeviceLevelIndex);
        AddGround(level, 0);
        AddDevices(level, static_cast<GO_Mesh*>(level->mObjects[0]));
        AddCharacter(0, 2, {20.0f, 10.0f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kDeviceLevelWorld, kDeviceLevelIndex));
    }

    // The enemy level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kEnemyLevelWorld, kEnemyLevelIndex);
        AddEnemyLevelGround(level);
        AddCharacter(0, 2, {kEnemyHeroX, kCharacterStartY});
        AddCharacter(4, kSteakType, {kNearSteakX, kCharacterStartY});
        AddCharacter(5, kSteakType, {kFarSteakX, kCharacterStartY});
        FinishLevel(writer, level, scratch, StoryLevelFile(kEnemyLevelWorld, kEnemyLevelIndex));
    }

    // The weapons level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kWeaponLevelWorld, kWeaponLevelIndex);
        AddTracedGround(level);
        AddCharacter(0, 2, {kWeaponHeroX, kGroundTop + 0.5f});
        AddCharacter(4, kHamShankType, {kWeaponHamX, kGroundTop + 0.5f});
        AddCharacter(5, kMeatballType, {kWeaponMeatballX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kWeaponLevelWorld, kWeaponLevelIndex));
    }

    // The carry level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kCarryLevelWorld, kCarryLevelIndex);
        AddTracedGround(level);
        AddCarryShapes(level);
        AddCharacter(0, 2, {kCarryHeroX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kCarryLevelWorld, kCarryLevelIndex));
    }

    // The rope level.
    {
        using namespace StoryLevelLayout;
        Level* level = BeginLevel(kRopeLevelWorld, kRopeLevelIndex);
        AddTracedGround(level);
        AddRopeLevelShapes(level);
        AddCharacter(0, 1, {kRopeHeroX, kGroundTop + 0.5f});
        FinishLevel(writer, level, scratch, StoryLevelFile(kRopeLevelWorld, kRopeLevelIndex));
    }
}

// The story levels each whole-game test plays by its layout.
void WriteLayoutLevels(AssetWriter& writer, const std::string& scratch)
{
    WriteGroundLayoutLevels(writer, scratch);
    WriteFireAndLiquidLayoutLevels(writer, scratch);
    WriteFightAndMachineLayoutLevels(writer, scratch);
    WriteTransitLevel(writer, scratch);
    WriteNavLevel(writer, scratch);
    WriteClimbLevel(writer, scratch);
}

// A lever as the editor makes one: its base, its handle (the moving part)
// and the hinge part between them, with UIDs firstUid to firstUid + 2, on
// the channel, the handle's state and output at start; its base stands on
// the ground, or lift units over it on nothing (a fixed shape needs no
// floor).
void AddLever(Level* level, int32_t firstUid, float x, float channel, float startState, float lift = 0.0f)
{
    using namespace StoryLevelLayout;
    const float floor = kGroundTop + lift;
    GO_Mesh* base = AddShape(level, firstUid, kMeshStatic, {x, floor + 0.5f}, Box(1.0f, 0.5f), 0.0f,
                             kMaterialMetal);
    // The hinge's centre lies inside both parts, as a joint the level keeps.
    GO_Mesh* handle = AddShape(level, firstUid + 1, kMeshStatic, {x, floor + 1.8f}, Box(0.2f, 1.0f), 0.0f,
                               kMaterialMetal);
    GO_Mesh* hinge = AddShape(level, firstUid + 2, kMeshPart, {x, floor + 0.9f}, Box(0.3f, 0.3f), 0.0f, 0);
    hinge->mJointType = 0;
    for (GO_Mesh* part : {base, handle})
    {
        part->mDeviceType = kLeverDevice;
        part->mPicObject = kLeverDevice;
        part->mElectricColor = channel;
    }
    hinge->mElectricColor = channel;
    base->mPicIndex = 0;
    handle->mPicIndex = 1;
    handle->mLeverGoToState = startState;
    // The hinge's first link is the base, its second the handle.
    Join(hinge, base);
    Join(hinge, handle);
}

// The switch level: levers and a lamp on one channel, a mine, a mushroom,
// a water generator, a balloon and a magnet under a metal crate.
void WriteSwitchLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    constexpr int32_t kLandMine = 3;
    constexpr int32_t kMushroom = 1;
    constexpr int32_t kWaterGenerator = 11;
    constexpr int32_t kLamp = 18;
    constexpr int32_t kMagnet = 20;
    constexpr int32_t kBalloon = 22;
    Level* level = BeginLevel(kSwitchLevelWorld, kSwitchLevelIndex);
    // The hero walks the ground from the mine to the mushroom and jumps there:
    // its ground probes need the traced top.
    AddTracedGround(level);
    for (int32_t k = 0; k < kSwitchLevers; ++k)
    {
        // Off at the start: the handle's state and output at -1.
        AddLever(level, SwitchLeverUid(k, 0), kSwitchLeverX[k], kSwitchChannel, -1.0f);
    }
    struct Placed
    {
        const DevicePlace* place;
        int32_t device;
        float mass;
        int32_t material;
    };
    const Placed placed[] = {
        {&kSwitchLamp, kLamp, 0.0f, kMaterialMetal},         {&kSwitchMine, kLandMine, 0.0f, kMaterialMetal},
        {&kSwitchMushroom, kMushroom, 0.0f, kMaterialEarth}, {&kSwitchGenerator, kWaterGenerator, 0.0f, kMaterialMetal},
        {&kSwitchBalloon, kBalloon, 0.2f, kMaterialRubber},  {&kSwitchMagnet, kMagnet, 0.0f, kMaterialMetal},
        {&kSwitchCrate, -1, 0.5f, kMaterialMetal},
    };
    for (const Placed& p : placed)
    {
        GO_Mesh* mesh = AddPlaced(level, *p.place, kMeshStatic, p.material);
        mesh->mMass = p.mass;
        mesh->mDeviceType = p.device;
        mesh->mPicObject = p.device;
        if (p.device == kLamp)
        {
            mesh->mElectricColor = kSwitchChannel;
        }
        if (p.device == kWaterGenerator)
        {
            mesh->mGenerateLiquidType = 1;
        }
    }
    AddCharacter(0, 2, {kSwitchHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kSwitchLevelWorld, kSwitchLevelIndex));
}

// The liquid-forces level: three pools between walls with their liquid
// staged from the ground's top to the surface, a wooden crate and a stone
// block over the water, an earth block standing in the acid and a wooden
// plank over the lava.
void WriteFloatLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kFloatLevelWorld, kFloatLevelIndex);
    AddGround(level, 0);
    const float wallHalfHeight = (kFloatWallTop - kGroundTop) * 0.5f + 0.5f;
    const float wallY = kGroundTop - 0.5f + wallHalfHeight;
    gWaterGrib->UpdateActiveSize(level->mLevX, level->mLevY);
    const int32_t width = static_cast<int32_t>(gWaterGrib->mActiveCells.x);
    const int32_t height = static_cast<int32_t>(gWaterGrib->mActiveCells.y);
    for (int32_t a = 0; a < 3; ++a)
    {
        std::fill_n(gFluidBlockBuffers[a], width * height, 0.0f);
    }
    for (int32_t k = 0; k < kFloatPools; ++k)
    {
        const float left = kFloatPoolLeft[k];
        const float right = kFloatPoolRight[k];
        AddShape(level, kFloatFirstWall + 2 * k, kMeshStatic, {left - kFloatWallHalfWidth, wallY},
                 TracedBox(kFloatWallHalfWidth, wallHalfHeight, 0.5f), 0.0f, kMaterialMetal);
        AddShape(level, kFloatFirstWall + 2 * k + 1, kMeshStatic, {right + kFloatWallHalfWidth, wallY},
                 TracedBox(kFloatWallHalfWidth, wallHalfHeight, 0.5f), 0.0f, kMaterialMetal);
        for (int32_t y = static_cast<int32_t>(kGroundTop * 2.0f); y < static_cast<int32_t>(kFloatLiquidTop * 2.0f); ++y)
        {
            for (int32_t x = static_cast<int32_t>(left * 2.0f); x < static_cast<int32_t>(right * 2.0f); ++x)
            {
                gFluidBlockBuffers[0][y * width + x] = kLiquidAmount;
                gFluidBlockBuffers[1][y * width + x] = kFloatPoolCode[k];
            }
        }
    }
    level->mHasLiquid = 2;
    gWaterGrib->mSaveStagedBlock = true;
    AddShape(level, kFloatCrate, kMeshStatic, {kFloatCrateX, kFloatDropY}, TracedBox(kFloatBoxHalf, kFloatBoxHalf, 0.4f),
             kFloatBoxMass, kMaterialWood);
    AddShape(level, kFloatStone, kMeshStatic, {kFloatStoneX, kFloatDropY}, TracedBox(kFloatBoxHalf, kFloatBoxHalf, 0.4f),
             kFloatBoxMass, kMaterialEarth);
    AddShape(level, kFloatEarth, kMeshStatic, {kFloatEarthX, kGroundTop + kFloatEarthHalf},
             TracedBox(kFloatEarthHalf, kFloatEarthHalf, 0.4f), 0.0f, kMaterialEarth);
    AddShape(level, kFloatLavaPlank, kMeshStatic, {kFloatPlankX, kFloatDropY},
             TracedBox(kFloatPlankHalfWidth, kFloatPlankHalfHeight, 0.4f), kFloatBoxMass, kMaterialWood);
    AddCharacter(0, 2, {kFloatHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kFloatLevelWorld, kFloatLevelIndex));
    gWaterGrib->mSaveStagedBlock = false;
}

// The path level: a closed path on a lever's channel, its rider and the
// platform the rider tows, joined as the editor joins them.
void WritePathLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kPathLevelWorld, kPathLevelIndex);
    AddGround(level, 0);
    const float halfWidth = (kPathRight - kPathLeft) * 0.5f;
    const float halfHeight = (kPathTop - kPathBottom) * 0.5f;
    // No collision: a path is only a track.
    GO_Mesh* path = AddShape(level, kPathShape, kMeshStatic, {kPathLeft + halfWidth, kPathBottom + halfHeight},
                             TracedBox(halfWidth, halfHeight, 0.5f), -1.0f, kMaterialMetal);
    path->mPathObject = 1;
    path->mPathSpeed = kPathSpeed;
    path->mElectricColor = kPathChannel;
    GO_Mesh* platform = AddShape(level, kPathPlatform, kMeshStatic, {kPathRiderX, kPathBottom - kPathPlatformDrop},
                                 TracedBox(kPathPlatformHalfWidth, kPathPlatformHalfHeight, 0.3f), kPathPlatformMass,
                                 kMaterialWood);
    GO_Mesh* rider = AddShape(level, kPathRider, kMeshPart, {kPathRiderX, kPathBottom},
                              Box(kPathRiderHalf, kPathRiderHalf), kPathRiderMass, 27);
    rider->mJointType = 0;
    Join(rider, platform);
    // Where the joint sits on the platform, as the editor stores it.
    rider->ComputeJointOffsets(platform, nullptr);

    // On at the start.
    AddLever(level, kPathLeverBase, kPathLeverX, kPathChannel, 1.0f);
    AddCharacter(0, 2, {kPathHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kPathLevelWorld, kPathLevelIndex));
}

// The pickup level: every kind of pickup placed as the editor places them,
// through AddEffect, so the level writer saves them as "Pickup%d".
void WritePickupLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kPickupLevelWorld, kPickupLevelIndex);
    AddTracedGround(level);
    AddEndWalls(level);
    for (const PickupPlace& place : kPickupLevelPickups)
    {
        ParticleEmitter* pickup = AddEffect(place.id, VectorSet(place.x, place.y, 0.0f, 0.0f));
        if (pickup == nullptr)
        {
            std::fprintf(stderr, "assetgen: pickup %d could not be placed\n", place.id);
            continue;
        }
        pickup->mPulseTime = place.time;
        pickup->mPulsePeriod = place.period;
    }
    AddCharacter(0, 2, {kPickupHeroX, kCharacterStartY});
    FinishLevel(writer, level, scratch, StoryLevelFile(kPickupLevelWorld, kPickupLevelIndex));
}

// The first hint level: the plain ground and a cherry.
void WriteHintLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kHintLevelWorld, kHintLevelIndex);
    AddGround(level, 0);
    AddCharacter(0, 2, {kHintLevelHeroX, kCharacterStartY});
    FinishLevel(writer, level, scratch, StoryLevelFile(kHintLevelWorld, kHintLevelIndex));
}

// The backdrop level: the plain ground, a coconut near its right end and a
// pale fog, the colour its world's scenery is drawn in.
void WriteBackdropLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kBackdropLevelWorld, kBackdropLevelIndex);
    level->mLevX = kBackdropLevelWidth;
    if (level->mLightManager != nullptr)
    {
        level->mLightManager->mFogColor = VectorSet(kBackdropFog[0], kBackdropFog[1], kBackdropFog[2], kBackdropFog[3]);
    }
    AddGround(level, 0);
    AddCharacter(0, 0, {kBackdropLevelHeroX, kCharacterStartY});
    FinishLevel(writer, level, scratch, StoryLevelFile(kBackdropLevelWorld, kBackdropLevelIndex));
}

// The power levels: a hero of the type over a row of magic pickups with a
// crate ahead to lift or shoot at.
void WritePowerLevel(AssetWriter& writer, const std::string& scratch, int32_t index, int32_t heroType)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kPowerLevelWorld, index);
    AddTracedGround(level);
    AddEndWalls(level);
    AddShape(level, kPowerCrate, kMeshStatic, {kPowerCrateX, kGroundTop + kPowerCrateHalf + 0.5f},
             TracedBox(kPowerCrateHalf, kPowerCrateHalf, 0.5f), kPowerCrateMass, kMaterialWood);
    AddMagicRow(level, kPowerMagicLeft);
    AddCharacter(0, heroType, {kPowerHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kPowerLevelWorld, index));
}

// The pull level: the water basin with a coconut on its magic to the right.
void WritePullLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kPowerLevelWorld, kPullLevelIndex);
    AddGround(level, 0);
    AddLiquidBasin(level, kWaterCode);
    AddMagicRow(level, kPullHeroX - 1.5f);
    AddCharacter(0, 0, {kPullHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kPowerLevelWorld, kPullLevelIndex));
    gWaterGrib->mSaveStagedBlock = false;
}

// The arc level: a metal block in the air left of an earth wall, the cherry
// behind the wall.
void WriteArcLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kArcLevelWorld, kArcLevelIndex);
    AddTracedGround(level);
    AddEndWalls(level);
    AddShape(level, kArcGun, kMeshStatic, {kArcGunX, kArcGunY}, TracedBox(kArcGunHalf, kArcGunHalf, 0.5f), 0.0f,
             kMaterialMetal);
    AddBlockOnGround(level, kArcWall, kArcWallLeft, kArcWallRight, kArcWallTop, kMaterialEarth);
    AddCharacter(0, 2, {kArcHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kArcLevelWorld, kArcLevelIndex));
}

// A turret as the editor builds one: its base on the ground, its top above
// it on a hinge and the hinge part joining them, UIDs firstUid
// to firstUid + 2, every part on the channel. The parts reach each other
// through the hinge's joint links (first the base, then the top).
void AddTurret(Level* level, int32_t firstUid, int32_t deviceType, float x, float channel)
{
    using namespace StoryLevelLayout;
    GO_Mesh* base = AddShape(level, firstUid, kMeshStatic, {x, kGroundTop + kTurretBaseHalfHeight},
                             TracedBox(kTurretBaseHalfWidth, kTurretBaseHalfHeight, 0.5f), 0.0f, kMaterialMetal);
    GO_Mesh* top = AddShape(level, firstUid + 1, kMeshStatic, {x, kTurretTopY},
                            TracedBox(kTurretTopHalfWidth, kTurretTopHalfHeight, 0.3f), kTurretTopMass, kMaterialMetal);
    GO_Mesh* hinge = AddShape(level, firstUid + 2, kMeshPart, {x, kTurretTopY}, Box(0.1f, 0.1f), 0.0f, 0);
    // The editor's link of a two-part device: a hinge with stops well past
    // a half turn either way.
    hinge->mJointType = 0;
    hinge->mJointStrength = 2.0f;
    hinge->mJointLoStop = -3.5f;
    hinge->mJointHiStop = 3.5f;
    hinge->mJointStopERP = 0.2f;
    hinge->mJointStopCFM = 0.4f;
    for (GO_Mesh* part : {base, top})
    {
        part->mDeviceType = deviceType;
        part->mPicObject = deviceType;
        part->mElectricColor = channel;
        part->mJointsLinked.push_back(new ObjectLink{hinge, hinge->mUID});
    }
    hinge->mElectricColor = channel;
    base->mPicIndex = 0;
    top->mPicIndex = 1;
    hinge->mJointsLinked.push_back(new ObjectLink{base, base->mUID});
    hinge->mJointsLinked.push_back(new ObjectLink{top, top->mUID});
    Join(hinge, base);
    Join(hinge, top);
    hinge->ComputeJointOffsets(base, top);
}

// The turret level: the lever (on), a laser gun and an electro gun with the
// cherry between them, a portal disruptor that stands between two paired
// portals, and the exit far to the right.
void WriteTurretLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kTurretLevelWorld, kTurretLevelIndex);
    level->mExitPortal->mPosition = VectorSet(kTurretExitX, kGroundTop + 3.0f, 0.0f, 0.0f);
    AddTracedGround(level);
    AddEndWalls(level);
    AddLever(level, kTurretLever, kTurretLeverX, kTurretChannel, 1.0f, kTurretLeverLift);
    for (int32_t turret = 0; turret < 3; ++turret)
    {
        AddTurret(level, TurretUid(turret, 0), kTurretDeviceType[turret], kTurretX[turret], kTurretChannel);
    }
    Portal* portals[2] = {};
    for (int32_t k = 0; k < 2; ++k)
    {
        portals[k] = new Portal();
        portals[k]->mUID = kTurretPortals[k];
        portals[k]->mPosition = VectorSet(kTurretPortalX[k], kTurretPortalY, 0.0f, 0.0f);
        portals[k]->mStartPosition = portals[k]->mPosition;
        // As the editor places a pair: number 0 faces left, turned by pi.
        portals[k]->mPortalType = 1;
        portals[k]->mMeshType = 7;
        portals[k]->mPortalNumber = k;
        portals[k]->mFacing = VectorSet(k == 0 ? -1.0f : 1.0f, 0.0f, 0.0f, 0.0f);
        portals[k]->mAngles.z = k == 0 ? 3.14159265f : 0.0f;
        level->mObjects.push_back(portals[k]);
    }
    portals[0]->mPortalBrother.push_back(new ObjectLink{portals[1], portals[1]->mUID});
    portals[1]->mPortalBrother.push_back(new ObjectLink{portals[0], portals[0]->mUID});
    AddCharacter(0, 2, {kTurretHeroX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kTurretLevelWorld, kTurretLevelIndex));
}

// A menu level's thumbnail: its own colour bands, so no two are alike.
std::vector<uint8_t> MenuLevelThumbnail(int32_t key)
{
    using StoryLevelLayout::kThumbnailBytes;
    constexpr int32_t kSide = 256;
    constexpr int32_t kPlane = kSide * kSide;
    std::vector<uint8_t> planes(kThumbnailBytes);
    for (int32_t v = 0; v < kSide; ++v)
    {
        for (int32_t u = 0; u < kSide; ++u)
        {
            const int32_t i = v * kSide + u;
            planes[i] = static_cast<uint8_t>((u + key * 37) & 255);
            planes[kPlane + i] = static_cast<uint8_t>((v + key * 91) & 255);
            planes[2 * kPlane + i] = static_cast<uint8_t>(((u ^ v) + key * 13) & 255);
            planes[3 * kPlane + i] = 255;
        }
    }
    return planes;
}

// The missile level: a cheddar chunk, the cherry and the wall behind it.
void WriteMissileLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kMissileLevelWorld, kMissileLevelIndex);
    AddTracedGround(level);
    AddBlockOnGround(level, kMissileWall, kMissileWallLeft, kMissileWallRight, kMissileWallTop, kMaterialEarth);
    AddCharacter(0, 2, {kMissileHeroX, kGroundTop + 0.5f});
    AddCharacter(4, kCheddarType, {kMissileCheddarX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kMissileLevelWorld, kMissileLevelIndex));
}

// The gas level: the carrot between its ramp and a far gorgonzola.
void WriteGasLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kGasLevelWorld, kGasLevelIndex);
    AddTracedGround(level);
    const float x = (kGasRampLeft + kGasRampRight) * 0.5f;
    const float half = (kGasRampRight - kGasRampLeft) * 0.5f;
    // A wedge sunk one unit into the ground, its top sloping up to the left,
    // with a point every half unit so that the level's point grid holds its
    // whole top.
    const std::vector<OutlinePoint> ramp =
        TracedOutline({{-half, -1.0f}, {half, -1.0f}, {half, 0.0f}, {-half, kGasRampRise}}, 0.5f);
    AddShape(level, kGasRamp, kMeshStatic, {x, kGroundTop}, ramp, 0.0f, kMaterialEarth);
    AddMagicRow(level, kGasHeroX - 1.5f);
    AddCharacter(0, kCarrotType, {kGasHeroX, kGroundTop + 0.5f});
    AddCharacter(4, kGorgonzolaType, {kGasGorgonzolaX, kGroundTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kGasLevelWorld, kGasLevelIndex));
}

// The space level: the platform, the cherry and the spaceship as the
// editor places the device, with the heroes of its world available.
void WriteSpaceLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kSpaceLevelWorld, kSpaceLevelIndex);
    level->mLevX = kSpaceLevelWidth;
    level->mLevY = kSpaceLevelHeight;
    level->mExitPortal->mPosition = VectorSet(kSpaceExitX, kSpaceExitY, 0.0f, 0.0f);
    gUI->mSnapShotPosition = VectorSet(kSpaceCameraX, kSpaceCameraY, kSpaceCameraZ, 0.0f);
    int32_t heroes[4] = {};
    WorldAssetsLayout::HeroFlags(kSpaceLevelWorld, kSpaceLevelIndex, heroes);
    std::copy(std::begin(heroes), std::end(heroes), level->mAvailableCharacters);
    const float halfWidth = (kSpacePlatformRight - kSpacePlatformLeft) * 0.5f;
    const float halfHeight = (kSpacePlatformTop - kSpacePlatformBottom) * 0.5f;
    AddShape(level, kSpacePlatform, kMeshStatic, {kSpacePlatformLeft + halfWidth, kSpacePlatformBottom + halfHeight},
             TracedBox(halfWidth, halfHeight, 0.5f), 0.0f, kMaterialMetal);
    GO_Mesh* ship = AddShape(level, kSpaceship, kMeshStatic, {kSpaceshipX, kSpaceshipY},
                             TracedOutline(std::vector<OutlinePoint>(std::begin(kSpaceshipHull), std::end(kSpaceshipHull)), 0.5f),
                             kSpaceshipMass, kMaterialMetal);
    // The editor's device menu gives the ship its type, picture and the one
    // part whose frames and picture the space launch loads.
    ship->mDeviceType = kSpaceshipDeviceType;
    ship->mPicObject = kSpaceshipDeviceType;
    ship->mPicIndex = 0;
    AddCharacter(0, kSpaceHeroType, {kSpaceHeroX, kSpacePlatformTop + 0.5f});
    FinishLevel(writer, level, scratch, StoryLevelFile(kSpaceLevelWorld, kSpaceLevelIndex));
}

// Every level a menu button launches that no level above is written to: a
// plain level with the ground between walls at its ends, the heroes of its
// world's table (two for co-op) and the exit; and a thumbnail beside each.
void WriteMenuLevels(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    int32_t key = 0;
    for (const MenuLevelRange& range : kMenuLevelRanges)
    {
        for (int32_t index = range.first; index <= range.last; ++index, ++key)
        {
            const std::string stem = MenuLevelStem(range.players, range.mode, range.world, index);
            if (range.thumbnails)
            {
                const std::vector<uint8_t> picture = MenuLevelThumbnail(key);
                writer.WriteBytes(stem + "_image.txt", picture.data(), picture.size());
            }
            if (writer.Written(stem + "_lines.txt.le"))
            {
                continue;
            }
            Level* level = BeginLevel(range.world, index, range.players, range.mode);
            gUI->mSnapShotPosition = VectorSet(40.0f + static_cast<float>(index), 20.0f,
                                               -60.0f - static_cast<float>(range.worldId), 0.0f);
            int32_t heroes[4] = {};
            WorldAssetsLayout::HeroFlags(range.worldId, index, heroes);
            int32_t placed = 0;
            const int32_t wanted = range.players == 1 ? 2 : 1;
            for (int32_t type = 0; type < 4; ++type)
            {
                level->mAvailableCharacters[type] = heroes[type];
                if (heroes[type] != 0 && placed < wanted)
                {
                    AddCharacter(placed, type, {20.0f + 6.0f * static_cast<float>(placed), 10.0f});
                    ++placed;
                }
            }
            AddGround(level, 0);
            // The ground stops short of the level's sides, and the level has
            // nothing past its ends: without walls a hero who walks to either
            // end falls out of the level and loses it.
            AddEndWalls(level);
            FinishLevel(writer, level, scratch, stem + "_lines.txt.le");
        }
    }
}

// The pair level: a paired portal lying on its back over the ground, its
// brother standing beyond a wall facing +x, and what falls into the first:
// the hero, a small crate, a water column and a crate too large to pass.
void WritePortalLevel(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(kPortalLevelWorld, kPortalLevelIndex);
    AddTracedGround(level);
    AddEndWalls(level);
    AddTallWall(level, kPortalWall, kPortalWallX);
    Portal* in = nullptr;
    Portal* out = nullptr;
    Portal::MakeEditorPair(VectorSet(50.0f, 12.0f, 0.0f, 0.0f), kPortalIn, kPortalOut, &in, &out);
    // Turned as the editor turns a portal: the first faces up, the second +x.
    in->mFacing = VectorSet(0.0f, 1.0f, 0.0f, 0.0f);
    in->mPosition = VectorSet(kPortalInX, kPortalInY, 0.0f, 0.0f);
    out->mPosition = VectorSet(kPortalOutX, kPortalOutY, 0.0f, 0.0f);
    in->mStartPosition = in->mPosition;
    out->mStartPosition = out->mPosition;
    level->mObjects.push_back(in);
    level->mObjects.push_back(out);
    const float small = kPortalSmallCrateRadius / std::sqrt(2.0f);
    const float large = kPortalLargeCrateRadius / std::sqrt(2.0f);
    AddShape(level, kPortalSmallCrate, kMeshStatic, {kPortalSmallCrateX, kPortalSmallCrateY},
             TracedBox(small, small, 0.4f), kPortalCrateMass, kMaterialWood);
    AddShape(level, kPortalLargeCrate, kMeshStatic, {kPortalLargeCrateX, kPortalLargeCrateY},
             TracedBox(large, large, 0.4f), kPortalCrateMass, kMaterialWood);

    gWaterGrib->UpdateActiveSize(level->mLevX, level->mLevY);
    const int32_t width = static_cast<int32_t>(gWaterGrib->mActiveCells.x);
    const int32_t height = static_cast<int32_t>(gWaterGrib->mActiveCells.y);
    for (int32_t a = 0; a < 3; ++a)
    {
        std::fill_n(gFluidBlockBuffers[a], width * height, 0.0f);
    }
    for (int32_t y = static_cast<int32_t>(kPortalWaterBottom * 2.0f); y < static_cast<int32_t>(kPortalWaterTop * 2.0f);
         ++y)
    {
        for (int32_t x = static_cast<int32_t>(kPortalWaterLeft * 2.0f);
             x < static_cast<int32_t>(kPortalWaterRight * 2.0f); ++x)
        {
            gFluidBlockBuffers[0][y * width + x] = kLiquidAmount;
            gFluidBlockBuffers[1][y * width + x] = kPortalWaterCode;
        }
    }
    level->mHasLiquid = 1;
    gWaterGrib->mSaveStagedBlock = true;
    AddCharacter(0, 2, {kPortalHeroX, kPortalHeroY});
    FinishLevel(writer, level, scratch, StoryLevelFile(kPortalLevelWorld, kPortalLevelIndex));
    gWaterGrib->mSaveStagedBlock = false;
}

// The exit levels: the heroes start high over the exit portal, for one
// player and (players index 1) for two.
void WriteExitLevels(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    for (int32_t players = 0; players < 2; ++players)
    {
        const int32_t world = players == 0 ? kExitLevelWorld : kTwoPlayerExitLevelWorld;
        const int32_t index = players == 0 ? kExitLevelIndex : kTwoPlayerExitLevelIndex;
        Level* level = BeginLevel(world, index, players);
        level->mExitPortal->mPosition = VectorSet(kExitLevelExitX, kExitLevelExitY, 0.0f, 0.0f);
        AddGround(level, 0);
        for (int32_t slot = 0; slot <= players; ++slot)
        {
            AddCharacter(slot, 2, {kExitLevelExitX + kExitLevelStartOffsets[slot], kExitLevelStartY});
        }
        FinishLevel(writer, level, scratch,
                    "Levels/p" + std::to_string(players + 1) + "_mode_0_world_" + std::to_string(world) + "_level_" +
                        std::to_string(index) + "_lines.txt.le");
    }
}

// Pickups are emitters: the levels are written with a particle manager of
// default behaviours (an empty behaviours file in the scratch folder), which
// the level writer asks for the placed pickups.
ParticleManager* StartPickupManager(const std::string& scratch)
{
    std::error_code error;
    std::filesystem::create_directories(scratch + "FX", error);
    if (std::FILE* file = std::fopen((scratch + kParticleBehaviorsFile).c_str(), "wb"))
    {
        std::fputs("<emitters/>\n", file);
        std::fclose(file);
    }
    try
    {
        return new ParticleManager();
    }
    catch (const char* what)
    {
        std::fprintf(stderr, "assetgen: no particle manager for the pickups: %s\n", what);
        return nullptr;
    }
}

// How much of each piece a busy level holds.
struct BusyLevelPlan
{
    int32_t world;
    int32_t index;
    int32_t fieldColumns;
    int32_t fieldRows;
    int32_t heroes;
    int32_t enemies;
};

// A traced static block of the material.
void AddBusyBlock(Level* level, int32_t uid, float left, float right, float bottom, float top, int32_t material)
{
    const float half = (right - left) * 0.5f;
    const float rise = (top - bottom) * 0.5f;
    AddShape(level, uid, kMeshStatic, {left + half, bottom + rise}, TracedBox(half, rise, 0.5f), 0.0f, material);
}

// A wall standing in the ground up to top.
void AddBusyWall(Level* level, int32_t uid, float left, float right, float top, int32_t material)
{
    AddBusyBlock(level, uid, left, right, StoryLevelLayout::kGroundBottom, top, material);
}

// The hero pen's slope: a wedge on the ground rising to the left, its top
// traced every half unit for the ground probes.
void AddBusySlope(Level* level, int32_t uid)
{
    using namespace StoryLevelLayout;
    const float half = (kBusySlopeRight - kBusySlopeLeft) * 0.5f;
    const std::vector<OutlinePoint> wedge =
        TracedOutline({{-half, -1.0f}, {half, -1.0f}, {half, 0.0f}, {-half, kBusySlopeRise}}, 0.5f);
    AddShape(level, uid, kMeshStatic, {kBusySlopeLeft + half, kGroundTop}, wedge, 0.0f, kMaterialEarth);
}

// Water under a layer of oil in the wading basin and lava in its pit,
// staged in the grid's cells of the level's active size.
void StageBusyLiquid(Level* level)
{
    using namespace StoryLevelLayout;
    gWaterGrib->UpdateActiveSize(level->mLevX, level->mLevY);
    const int32_t width = static_cast<int32_t>(gWaterGrib->mActiveCells.x);
    const int32_t height = static_cast<int32_t>(gWaterGrib->mActiveCells.y);
    for (int32_t a = 0; a < 3; ++a)
    {
        std::fill_n(gFluidBlockBuffers[a], width * height, 0.0f);
    }
    auto fill = [&](float left, float right, float bottom, float top, float code) {
        for (int32_t y = static_cast<int32_t>(bottom * 2.0f); y < static_cast<int32_t>(top * 2.0f); ++y)
        {
            for (int32_t x = static_cast<int32_t>(left * 2.0f); x < static_cast<int32_t>(right * 2.0f); ++x)
            {
                gFluidBlockBuffers[0][y * width + x] = kLiquidAmount;
                gFluidBlockBuffers[1][y * width + x] = code;
            }
        }
    };
    const float penRight = kBusyPenWallX - kWallHalfWidth;
    fill(kBusyLipRight, penRight, kGroundTop, kBusyWaterTop, kWaterCode);
    fill(kBusyLipRight, penRight, kBusyWaterTop, kBusyOilTop, kOilCode);
    fill(kBusyPenWallX + kWallHalfWidth, kBusyEnemyWallX - kWallHalfWidth, kGroundTop, kBusyFieldWaterTop,
         kWaterCode);
    fill(kBusyPitLeft, kBusyPitRight, kBusyPitBottom, kBusyLavaTop, kLavaCode);
    level->mHasLiquid = 2;
    gWaterGrib->mSaveStagedBlock = true;
}

// The path over the basin with its rider towing a platform, and the lever
// (on) of its channel. Returns the next free UID.
int32_t AddBusyPath(Level* level, int32_t uid)
{
    using namespace StoryLevelLayout;
    const float halfWidth = (kBusyPathRight - kBusyPathLeft) * 0.5f;
    const float halfHeight = (kBusyPathTop - kBusyPathBottom) * 0.5f;
    GO_Mesh* path = AddShape(level, uid++, kMeshStatic, {kBusyPathLeft + halfWidth, kBusyPathBottom + halfHeight},
                             TracedBox(halfWidth, halfHeight, kBusyPathStep), -1.0f, kMaterialMetal);
    path->mPathObject = 1;
    path->mPathSpeed = kPathSpeed;
    path->mElectricColor = kBusyPathChannel;
    const float riderX = kBusyPathLeft + halfWidth;
    GO_Mesh* platform = AddShape(level, uid++, kMeshStatic, {riderX, kBusyPathBottom - kPathPlatformDrop},
                                 TracedBox(kPathPlatformHalfWidth, kPathPlatformHalfHeight, 0.3f), kPathPlatformMass,
                                 kMaterialWood);
    GO_Mesh* rider = AddShape(level, uid++, kMeshPart, {riderX, kBusyPathBottom}, Box(kPathRiderHalf, kPathRiderHalf),
                              kPathRiderMass, 27);
    rider->mJointType = 0;
    Join(rider, platform);
    rider->ComputeJointOffsets(platform, nullptr);
    AddLever(level, uid, kBusyLeverX, kBusyPathChannel, 1.0f);
    return uid + 3;
}


// The shape field: hinged pairs on the ground, then rows of dynamic shapes
// of mixed sizes and materials dropped over them. Returns the next free UID.
int32_t AddBusyField(Level* level, int32_t uid, const BusyLevelPlan& plan)
{
    using namespace StoryLevelLayout;
    const int32_t materials[5] = {kMaterialEarth, kMaterialWood, kMaterialMetal, kMaterialRubber, kMaterialIce};
    const float halves[4] = {0.35f, 0.55f, 0.75f, 0.95f};
    // The pairs lie side by side right of the lift.
    const float pairsLeft = kBusyLiftX + kLiftHalfWidth + 1.0f;
    const float pairStep = (kBusyFieldRight - pairsLeft) / static_cast<float>(kBusyHingedPairs);
    for (int32_t k = 0; k < kBusyHingedPairs; ++k)
    {
        const float x = pairsLeft + pairStep * (static_cast<float>(k) + 0.5f);
        const float y = kGroundTop + 1.5f;
        GO_Mesh* left = AddShape(level, uid++, kMeshStatic, {x - 1.5f, y}, TracedBox(2.0f, 0.5f, 0.65f), 0.4f,
                                 kMaterialWood);
        GO_Mesh* right = AddShape(level, uid++, kMeshStatic, {x + 1.5f, y}, TracedBox(2.0f, 0.5f, 0.65f), 0.4f,
                                  kMaterialWood);
        GO_Mesh* hinge = AddShape(level, uid++, kMeshPart, {x, y}, Box(0.4f, 0.4f), 0.0f, 0);
        hinge->mJointType = 0;
        Join(hinge, left);
        Join(hinge, right);
    }
    const float columnStep = (kBusyFieldRight - kBusyFieldLeft) / static_cast<float>(plan.fieldColumns);
    for (int32_t row = 0; row < plan.fieldRows; ++row)
    {
        for (int32_t column = 0; column < plan.fieldColumns; ++column)
        {
            const int32_t k = row * plan.fieldColumns + column;
            const float half = halves[(row + 2 * column) % 4];
            const float x = kBusyFieldLeft + columnStep * (static_cast<float>(column) + 0.5f) +
                            (row % 2 == 0 ? -0.3f : 0.3f);
            const float y = kBusyFieldBottom + kBusyFieldRowStep * static_cast<float>(row);
            // Boxes, flat planks and tall posts, so the piles do not stack
            // flat; no two of a row overlap.
            const float halfWidth = k % 3 == 1 ? std::min(half * 1.6f, columnStep * 0.5f - 0.1f) : half;
            const float halfHeight = k % 3 == 2 ? std::min(half * 1.4f, 1.0f) : half;
            AddShape(level, uid++, kMeshStatic, {x, y}, TracedBox(halfWidth, halfHeight, 0.65f), 0.1f + 0.1f * half,
                     materials[k % 5]);
        }
    }
    return uid;
}

// A busy level by its plan, written through the game's level writer.
void WriteBusyLevel(AssetWriter& writer, const std::string& scratch, const BusyLevelPlan& plan)
{
    using namespace StoryLevelLayout;
    Level* level = BeginLevel(plan.world, plan.index);
    level->mExitPortal->mPosition = VectorSet(kBusyExitX, kBusyExitY, 0.0f, 0.0f);
    level->mLevX = kBusyLevelWidth;
    // The ground in two traced pieces overlapping in the middle.
    const float groundHalf = (kGroundTop - kGroundBottom) * 0.5f;
    const float groundY = (kGroundTop + kGroundBottom) * 0.5f;
    const float pieceHalf = ((kBusyGroundRight - kGroundLeft) * 0.5f + kGroundOverlap) * 0.5f;
    AddShape(level, 0, kMeshStatic, {kGroundLeft + pieceHalf, groundY}, TracedBox(pieceHalf, groundHalf, 0.65f), 0.0f,
             kMaterialEarth);
    AddShape(level, 1, kMeshStatic, {kBusyGroundRight - pieceHalf, groundY}, TracedBox(pieceHalf, groundHalf, 0.65f),
             0.0f, kMaterialEarth);
    int32_t uid = kGroundPieces;
    AddBusyWall(level, uid++, kGroundLeft, kGroundLeft + 1.0f, kWallTop, kMaterialEarth);
    AddBusyWall(level, uid++, kBusyGroundRight - 1.0f, kBusyGroundRight, kWallTop, kMaterialEarth);
    AddBusyWall(level, uid++, kBusyPenWallX - kWallHalfWidth, kBusyPenWallX + kWallHalfWidth, kWallTop,
                kMaterialEarth);
    AddBusyWall(level, uid++, kBusyLipLeft, kBusyLipRight, kBusyLipTop, kMaterialEarth);
    AddBusyBlock(level, uid++, kBusyPitLeft - 1.0f, kBusyPitRight + 1.0f, kBusyPitBottom - 1.0f, kBusyPitBottom,
                 kMaterialMetal);
    AddBusyBlock(level, uid++, kBusyPitLeft - 1.0f, kBusyPitLeft, kBusyPitBottom, kBusyPitWallTop, kMaterialMetal);
    AddBusyBlock(level, uid++, kBusyPitRight, kBusyPitRight + 1.0f, kBusyPitBottom, kBusyPitWallTop, kMaterialMetal);
    AddBusyWall(level, uid++, kBusyEnemyWallX - kWallHalfWidth, kBusyEnemyWallX + kWallHalfWidth, kWallTop,
                kMaterialEarth);
    AddBusySlope(level, uid++);
    AddShape(level, uid++, kMeshStatic, {kBusyRopeBeamX, kBusyRopeBeamBottom + 0.5f}, TracedBox(6.0f, 0.5f, 0.65f),
             0.0f, kMaterialWood);
    uid = AddHangingRope(level, uid, kBusyRopeBeamX - 4.0f, kBusyRopeBeamBottom, kBusyRopePieces, 0, false);
    uid = AddHangingRope(level, uid, kBusyRopeBeamX + 4.0f, kBusyRopeBeamBottom, kBusyRopePieces, 5, false);
    uid = AddBusyPath(level, uid);
    uid = AddPistonLift(level, uid, kBusyLiftX);
    uid = AddBusyField(level, uid, plan);
    StageBusyLiquid(level);
    const int32_t heroTypes[4] = {2, 0, 1, 3};
    for (int32_t k = 0; k < plan.heroes; ++k)
    {
        level->mAvailableCharacters[heroTypes[k]] = 1;
        AddCharacter(k, heroTypes[k], {kBusyHeroX + kBusyHeroSpacing * static_cast<float>(k), kCharacterStartY});
    }
    for (int32_t k = 0; k <= plan.enemies; ++k)
    {
        const float x = kBusyEnemyLeft + kBusyEnemySpacing * static_cast<float>(k);
        AddBusyWall(level, uid++, x - 0.5f, x + 0.5f, kBusyEnemyCellTop, kMaterialEarth);
    }
    for (int32_t k = 0; k < plan.enemies; ++k)
    {
        AddCharacter(4 + k, kBusyEnemyTypes[k % 2],
                     {kBusyEnemyLeft + kBusyEnemySpacing * (static_cast<float>(k) + 0.5f), kCharacterStartY});
    }
    FinishLevel(writer, level, scratch, StoryLevelFile(plan.world, plan.index));
    gWaterGrib->mSaveStagedBlock = false;
}

// The busy level of the frame benchmark and the small one for comparing
// two runs.
void WriteBusyLevels(AssetWriter& writer, const std::string& scratch)
{
    using namespace StoryLevelLayout;
    WriteBusyLevel(writer, scratch,
                   {kBusyLevelWorld, kBusyLevelIndex, kBusyFieldColumns, kBusyFieldRows, kBusyHeroes, kBusyEnemies});
    WriteBusyLevel(writer, scratch,
                   {kSmallBusyLevelWorld, kSmallBusyLevelIndex, kSmallBusyFieldColumns, kSmallBusyFieldRows,
                    kSmallBusyHeroes, kSmallBusyEnemies});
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

    WriteFluidData(writer, scratch);

    ParticleManager* savedParticles = gParticleManager;
    gParticleManager = StartPickupManager(scratch);

    WriteFirstLevels(writer, scratch);
    WriteLayoutLevels(writer, scratch);
    WritePickupLevel(writer, scratch);
    WriteHintLevel(writer, scratch);
    WriteSwitchLevel(writer, scratch);
    WritePowerLevel(writer, scratch, StoryLevelLayout::kPowerLevelIndex, 0);
    WritePowerLevel(writer, scratch, StoryLevelLayout::kKiwiPowerLevelIndex, 1);
    WritePowerLevel(writer, scratch, StoryLevelLayout::kCarrotPowerLevelIndex, 3);
    WritePullLevel(writer, scratch);
    WriteArcLevel(writer, scratch);
    WriteBackdropLevel(writer, scratch);
    WriteFloatLevel(writer, scratch);
    WritePathLevel(writer, scratch);
    WriteTurretLevel(writer, scratch);
    WriteSpaceLevel(writer, scratch);
    WriteMenuLevels(writer, scratch);
    WritePortalLevel(writer, scratch);
    WriteExitLevels(writer, scratch);
    WriteMissileLevel(writer, scratch);
    WriteGasLevel(writer, scratch);
    WriteBusyLevels(writer, scratch);

    delete gParticleManager;
    gParticleManager = savedParticles;

    delete gUI;
    gUI = savedUI;
    std::filesystem::remove_all(scratch, error);
}
