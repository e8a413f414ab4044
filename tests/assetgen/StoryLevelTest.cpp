// The story levels the asset generator writes, loaded through the game's own
// loader: every shape fits its front texture, the ground's walkable top runs
// on across its pieces, the decorated shapes arrive with their materials,
// top indices, rope flags and joint links, and the values stored per point
// (blade, top coordinate, edge flag) come back from the level container as
// they were written. Played from the front end, such a level finishes every
// shape into the draw lists and draws the shapes' rims into the window, the
// rims and side walls in their materials with the grain, grass where grown.

#include "StoryLevelLayout.h"

#include "characters/GO_Character.h"
#include "core/draw/PixelRows.h"
#include "game/Game.h"
#include "core/math/MathUtil.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "render/RenderMesh.h"
#include "render/Camera.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include "support/GameRun.h"
#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace StoryLevelLayout;

struct StoryLevel
{
    int32_t world;
    int32_t level;
    bool decorated; // carries the decorated shapes
};

const StoryLevel kStoryLevels[] = {
    {0, 0, true},
    {1, 0, true},
    {1, 1, true},
    {1, 2, false},
    {kCrateLevelWorld, kCrateLevelIndex, false},
    {kJumpLevelWorld, kJumpLevelIndex, false},
    {kWaterLevelWorld, kWaterLevelIndex, false},
    {kLavaLevelWorld, kLavaLevelIndex, false},
};

std::string Name(const StoryLevel& story)
{
    return "world " + std::to_string(story.world) + " level " + std::to_string(story.level);
}

// Loads a story level of the first mode for one player as the level menu does.
bool LoadStoryLevel(const StoryLevel& story)
{
    gUI->mPlayers = 0;
    gUI->mMode = 0;
    gUI->mWorld = story.world;
    gUI->mLevel = story.level;
    gCurrentLevelId = 0;
    gStateManager->RequestState(kStateGame);
    return gStateGame->LoadLevel(0);
}

// The level's drawn shapes: meshes that took an outline.
std::vector<GO_Mesh*> LevelShapes()
{
    std::vector<GO_Mesh*> shapes;
    for (GameObject* object : gLevel->mObjects)
    {
        auto* mesh = dynamic_cast<GO_Mesh*>(object);
        if (mesh != nullptr && mesh->mlinepoints.size() >= 3 && !IsCharacterDisc(mesh))
        {
            shapes.push_back(mesh);
        }
    }
    return shapes;
}

// The loaded line object stored under an owner's UID, as the container gave it.
const std::vector<LinePoint*>* StoredOutline(int32_t uid)
{
    for (size_t i = 0; i < gLineObjects.size() && i < gLineObjectOwnerIds.size(); ++i)
    {
        if (gLineObjectOwnerIds[i] != nullptr && *gLineObjectOwnerIds[i] == uid)
        {
            return gLineObjects[i];
        }
    }
    return nullptr;
}

struct Extent
{
    float left = 9999.9f;
    float right = -9999.9f;
    float bottom = 9999.9f;
    float top = -9999.9f;
};

// The outline's box in the mesh's own frame, moved to its position.
Extent OutlineExtent(const GO_Mesh& mesh)
{
    Extent e;
    for (const LinePoint* p : mesh.mlinepoints)
    {
        e.left = std::min(e.left, mesh.mPosition.x + p->mPos.x);
        e.right = std::max(e.right, mesh.mPosition.x + p->mPos.x);
        e.bottom = std::min(e.bottom, mesh.mPosition.y + p->mPos.y);
        e.top = std::max(e.top, mesh.mPosition.y + p->mPos.y);
    }
    return e;
}

void ExpectEveryShapeFitsItsFrontTexture()
{
    const std::vector<GO_Mesh*> shapes = LevelShapes();
    for (const GO_Mesh* mesh : shapes)
    {
        const Extent e = OutlineExtent(*mesh);
        const float width = e.right - e.left;
        const float height = e.top - e.bottom;
        EXPECT_LE(width, kMaxShapeExtent) << "UID " << mesh->mUID;
        EXPECT_LE(height, kMaxShapeExtent) << "UID " << mesh->mUID;
        // The painting rows the front texture is drawn in.
        EXPECT_LE(6 + static_cast<int>(20.0f * width), kPixelRowWidth) << "UID " << mesh->mUID;
        EXPECT_LE(6 + static_cast<int>(20.0f * height), kPixelRowCount) << "UID " << mesh->mUID;
    }
    EXPECT_GE(shapes.size(), static_cast<size_t>(kGroundPieces));
}

// The ground pieces (the first UIDs) are fixed, stand from the ground's
// bottom to its top, and together cover it with each piece reaching into
// the next, so nothing walking along the top meets a gap.
void ExpectTheGroundRunsOn()
{
    std::vector<Extent> pieces;
    for (int32_t uid = 0; uid < kGroundPieces; ++uid)
    {
        const GO_Mesh* piece = MeshByUid(uid);
        ASSERT_NE(piece, nullptr) << "ground piece " << uid;
        EXPECT_EQ(piece->mBody, nullptr) << "ground piece " << uid << " is fixed";
        pieces.push_back(OutlineExtent(*piece));
        EXPECT_FLOAT_EQ(pieces.back().top, kGroundTop) << "ground piece " << uid;
        EXPECT_FLOAT_EQ(pieces.back().bottom, kGroundBottom) << "ground piece " << uid;
    }
    std::sort(pieces.begin(), pieces.end(), [](const Extent& a, const Extent& b) { return a.left < b.left; });
    EXPECT_FLOAT_EQ(pieces.front().left, kGroundLeft);
    EXPECT_FLOAT_EQ(pieces.back().right, kGroundRight);
    for (size_t k = 1; k < pieces.size(); ++k)
    {
        EXPECT_LE(pieces[k].left, pieces[k - 1].right) << "a gap before piece " << k;
        EXPECT_LT(pieces[k - 1].right - pieces[k].left, 2.0f * kGroundOverlap) << "piece " << k << " overlaps";
    }
}

void ExpectTheDecoratedShapes()
{
    GO_Mesh* mound = MeshByUid(kGrassMound);
    ASSERT_NE(mound, nullptr);
    EXPECT_EQ(mound->mMeshType, kMeshStatic);
    EXPECT_EQ(mound->mMaterialType, kMaterialEarth);
    EXPECT_EQ(mound->mTopTexIndex, kGrassTopIndex);
    EXPECT_GE(mound->mTopTexIndex, 1) << "the mound has a top picture";
    EXPECT_EQ(mound->mTopTexMixIndex, kGrassMixIndex);
    EXPECT_EQ(mound->mTopTexEdgeIndex, 1) << "grass";
    EXPECT_GE(mound->mlinepoints.size(), std::size(kGrassMoundOutline));
    EXPECT_EQ(mound->mBody, nullptr);

    GO_Mesh* spikes = MeshByUid(kSpikeBar);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->mTopTexEdgeIndex, 9) << "spikes";
    EXPECT_GE(spikes->mTopTexIndex, 1);

    const std::pair<int32_t, int32_t> materials[] = {{kRubberPad, 17}, {kSharpPad, 25}};
    for (const auto& [uid, material] : materials)
    {
        GO_Mesh* pad = MeshByUid(uid);
        ASSERT_NE(pad, nullptr) << "UID " << uid;
        EXPECT_EQ(pad->mMaterialType, material) << "UID " << uid;
        EXPECT_EQ(pad->mMeshType, kMeshStatic) << "UID " << uid;
        EXPECT_GE(pad->mlinepoints.size(), 3u) << "UID " << uid;
    }

    // The rope: shapes with the rope flag and bodies, joined in a row by
    // joint parts that hold a joint between them and that they list back.
    const int32_t pieceUids[] = {kRopePieceFirst, kRopePieceMid, kRopePieceLast};
    const int32_t linkUids[] = {kRopeLinkFirst, kRopeLinkLast};
    for (int32_t uid : pieceUids)
    {
        GO_Mesh* piece = MeshByUid(uid);
        ASSERT_NE(piece, nullptr) << "UID " << uid;
        EXPECT_EQ(piece->mMeshType, kMeshStatic) << "UID " << uid;
        EXPECT_TRUE(piece->mIsRope) << "UID " << uid;
        EXPECT_EQ(piece->mRopeNumber, kRopePieceFirst) << "UID " << uid;
        EXPECT_NE(piece->mBody, nullptr) << "UID " << uid;
        EXPECT_GE(piece->mlinepoints.size(), 3u) << "UID " << uid;
    }
    for (size_t k = 0; k < std::size(linkUids); ++k)
    {
        GO_Mesh* link = MeshByUid(linkUids[k]);
        ASSERT_NE(link, nullptr) << "UID " << linkUids[k];
        EXPECT_EQ(link->mMeshType, kMeshPart) << "UID " << linkUids[k];
        EXPECT_FALSE(link->mIsRope) << "UID " << linkUids[k];
        EXPECT_NE(link->mJoint, nullptr) << "UID " << linkUids[k];
        ASSERT_EQ(link->mObjects.size(), 2u) << "UID " << linkUids[k];
        for (size_t end = 0; end < 2; ++end)
        {
            GameObject* piece = link->mObjects[end]->mObject;
            ASSERT_EQ(piece, MeshByUid(pieceUids[k + end])) << "UID " << linkUids[k] << " end " << end;
            const bool listed = std::any_of(piece->mObjects.begin(), piece->mObjects.end(),
                                            [&](const ObjectLink* entry) { return entry->mObject == link; });
            EXPECT_TRUE(listed) << "piece " << piece->mUID << " lists link " << link->mUID;
        }
    }
}

// The stored points that are the outline's corners, each with the corner
// of the generator's outline it stands for, in order; the points between
// two corners lie on the straight edge between them, at most 0.75 apart,
// as the drawing tools space them.
std::vector<size_t> ExpectCornersInOrder(const std::vector<LinePoint*>& stored,
                                         const std::vector<OutlinePoint>& outline)
{
    std::vector<size_t> corners;
    size_t next = 0;
    for (size_t i = 0; i < stored.size() && next < outline.size(); ++i)
    {
        const Vector4 p = stored[i]->mPos;
        if (std::fabs(p.x - outline[next].x) < 1e-4f && std::fabs(p.y - outline[next].y) < 1e-4f)
        {
            corners.push_back(i);
            ++next;
        }
    }
    EXPECT_EQ(corners.size(), outline.size()) << "every corner is kept, in order";
    for (size_t i = 0; i < stored.size(); ++i)
    {
        const Vector4 a = stored[i]->mPos;
        const Vector4 b = stored[(i + 1) % stored.size()]->mPos;
        EXPECT_LE(std::hypot(b.x - a.x, b.y - a.y), 0.75f + 1e-4f) << "point " << i;
    }
    return corners;
}

// The edge flag a point between corners k and k + 1 carries: a seam side is
// a seam all along, any other edge is open between its corners.
float EdgeBetween(const std::vector<OutlinePoint>& outline, const std::vector<size_t>& corners, size_t i)
{
    for (size_t k = 0; k < corners.size(); ++k)
    {
        if (corners[k] == i)
        {
            return outline[k].edge;
        }
    }
    size_t k = corners.size() - 1;
    while (k > 0 && corners[k] > i)
    {
        --k;
    }
    const float a = outline[k].edge;
    const float b = outline[(k + 1) % outline.size()].edge;
    return a == b ? a : 0.0f;
}

// What the container gave back for a stored outline: position, blade, top
// coordinate and edge flag of every point, as the generator wrote them.
void ExpectStoredPoints(int32_t uid, const std::vector<OutlinePoint>& outline, float bladeLength)
{
    const std::vector<LinePoint*>* stored = StoredOutline(uid);
    ASSERT_NE(stored, nullptr) << "UID " << uid;
    SCOPED_TRACE("UID " + std::to_string(uid));
    const std::vector<size_t> corners = ExpectCornersInOrder(*stored, outline);
    ASSERT_EQ(corners.size(), outline.size());
    for (size_t i = 0; i < stored->size(); ++i)
    {
        const LinePoint& p = *(*stored)[i];
        SCOPED_TRACE("point " + std::to_string(i));
        EXPECT_FLOAT_EQ(p.mDirection.x, 0.0f);
        EXPECT_FLOAT_EQ(p.mDirection.y, 1.0f);
        EXPECT_FLOAT_EQ(p.mDirection.z, bladeLength);
        EXPECT_FLOAT_EQ(p.mDirection.w, bladeLength);
        EXPECT_FLOAT_EQ(p.mTopU, StoredTopU(i, stored->size()));
        EXPECT_FLOAT_EQ(p.mEdge, EdgeBetween(outline, corners, i));
    }
}

// The ground pieces' seams: the left piece's right side and the right
// piece's left side, the points along each seam side seams too.
void ExpectGroundSeams()
{
    for (int32_t uid = 0; uid < kGroundPieces; ++uid)
    {
        SCOPED_TRACE("ground piece " + std::to_string(uid));
        const std::vector<LinePoint*>* stored = StoredOutline(uid);
        ASSERT_NE(stored, nullptr);
        const GO_Mesh* piece = MeshByUid(uid);
        ASSERT_NE(piece, nullptr);
        const float leftSeam = uid > 0 ? 1.0f : 0.0f;
        const float rightSeam = uid + 1 < kGroundPieces ? 1.0f : 0.0f;
        const float half = (kGroundTop - kGroundBottom) * 0.5f;
        const Extent extent = OutlineExtent(*piece);
        const float halfWidth = (extent.right - extent.left) * 0.5f;
        // Counter-clockwise from the bottom left.
        const std::vector<OutlinePoint> outline = {{-halfWidth, -half, leftSeam},
                                                   {halfWidth, -half, rightSeam},
                                                   {halfWidth, half, rightSeam},
                                                   {-halfWidth, half, leftSeam}};
        const std::vector<size_t> corners = ExpectCornersInOrder(*stored, outline);
        ASSERT_EQ(corners.size(), 4u);
        for (size_t i = 0; i < stored->size(); ++i)
        {
            EXPECT_FLOAT_EQ((*stored)[i]->mEdge, EdgeBetween(outline, corners, i)) << "point " << i;
        }
    }
}

// Boots the game and plays a story level as the level menu launches it, one
// frame past the launch.
void PlayStoryLevel(int32_t world, int32_t level)
{
    BootToFrontEnd();
    LaunchStoryLevel(world, level, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(1);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// What the first player sees: its camera, and the window as the next
// production frame presents it, read with no GL error.
struct PlayerOneView
{
    const Camera* camera = nullptr;
    std::vector<uint32_t> window;
};

PlayerOneView ReadPlayerOneView()
{
    PlayerOneView view;
    view.camera = gPlayers[0]->mCamera;
    view.window = RunFrameAndReadWindow();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return view;
}

// Back to the front end, which lets the level go, then the game shuts down;
// no GL error on the way.
void LeaveLevelAndShutDown()
{
    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GameShutdown();
}
} // namespace


TEST(StoryLevels, LoadedLevelsKeepShapesWithinTheirFrontTexturesAndTheDecoratedShapesWithTheirStoredPoints)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    ASSERT_EQ(gStateManager->mCurrent, gStateManager->GetState(kStateFrontEnd));

    for (const StoryLevel& story : kStoryLevels)
    {
        SCOPED_TRACE(Name(story));
        ASSERT_TRUE(LoadStoryLevel(story));
        ASSERT_NE(gLevel, nullptr);
        ExpectEveryShapeFitsItsFrontTexture();
        ExpectTheGroundRunsOn();
        ExpectGroundSeams();
        if (story.decorated)
        {
            ExpectTheDecoratedShapes();
            ExpectStoredPoints(kGrassMound, {std::begin(kGrassMoundOutline), std::end(kGrassMoundOutline)},
                               kGrassBladeLength);
            const int32_t decorated = static_cast<int32_t>(std::count_if(
                gLevel->mObjects.begin(), gLevel->mObjects.end(),
                [](const GameObject* o) { return o->mUID >= kGrassMound && o->mUID < kGrassMound + kShowcaseShapes; }));
            EXPECT_EQ(decorated, kShowcaseShapes);
        }
        else
        {
            EXPECT_EQ(MeshByUid(kGrassMound), nullptr);
        }
        gStateGame->Exit();
        EXPECT_EQ(gLevel, nullptr);
    }

    // A level of the player's own that was never saved starts from the
    // template, which stands on the same ground.
    gCurrentLevelId = 7;
    gStateManager->RequestState(kStateGame);
    ASSERT_TRUE(gStateGame->LoadLevel(7));
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(LevelFileObjectCount(), static_cast<size_t>(kGroundPieces)) << "the template holds the ground only";
    ExpectEveryShapeFitsItsFrontTexture();
    ExpectTheGroundRunsOn();
    ExpectGroundSeams();
    gStateGame->Exit();
    gCurrentLevelId = 0;

    GameShutdown();
}

TEST(StoryLevelDrawing, ALaunchedLevelFinishesEveryShapeAndDrawsItsRimOverTheClearColour)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    // The slope with the box and the decorated shapes, as the level menu launches it.
    LaunchStoryLevel(1, 1, 0);
    ASSERT_NE(gLevel, nullptr);
    RunGameFrames(160);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const std::vector<GO_Mesh*> shapes = LevelShapes();
    for (GO_Mesh* mesh : shapes)
    {
        SCOPED_TRACE("UID " + std::to_string(mesh->mUID));
        EXPECT_NE(mesh->mMesh, nullptr);
        EXPECT_EQ(mesh->mRebuildState, 0) << "finished and placed in the draw lists";
        EXPECT_TRUE(mesh->mDrawnShape);
        EXPECT_EQ(std::count(gLevel->mShapeDrawList.begin(), gLevel->mShapeDrawList.end(), mesh), 1)
            << "in the second draw list once";
        EXPECT_EQ(std::count(gLevel->mDrawList.begin(), gLevel->mDrawList.end(), mesh), 1);
    }
    EXPECT_EQ(shapes.size(), 13u) << "two ground pieces, the slope, the box and nine decorated shapes";

    // The ground's top rim on both sides of the hero, and empty air above it.
    const GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const PlayerOneView view = ReadPlayerOneView();
    ASSERT_NE(view.camera, nullptr);
    const float rimY = kGroundTop - 0.1f;
    for (const float dx : {-4.0f, -2.0f, 2.0f, 4.0f})
    {
        const WindowPixel rim = PixelAt(view.window, *view.camera, hero->mPosition.x + dx, rimY);
        ASSERT_TRUE(rim.inside) << "the ground's rim " << dx << " from the hero is in view";
        EXPECT_NE(rim.value, kPlayingClearRed) << "the ground's rim " << dx << " from the hero is drawn";
    }
    const WindowPixel air = PixelAt(view.window, *view.camera, hero->mPosition.x, kGroundTop + 9.0f);
    ASSERT_TRUE(air.inside);
    EXPECT_EQ(air.value, kPlayingClearRed) << "nothing is drawn in empty air";

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(gLevel, nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GameShutdown();
}

// A drawn shape's face is one quad over its bounding box, cut to the outline
// by the front texture: the slope (a right triangle with its right angle at
// the bottom right) shows its face below the hypotenuse and leaves the clear
// colour above it, inside the same box.
TEST(StoryLevelDrawing, AFinishedShapesFaceIsDrawnInsideItsOutlineAndNotOutsideIt)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(1, 1));

    const GO_Mesh* slope = MeshByUid(kGroundPieces);
    ASSERT_NE(slope, nullptr);
    ASSERT_EQ(slope->mRebuildState, 0) << "the slope is finished";
    const PlayerOneView view = ReadPlayerOneView();
    ASSERT_NE(view.camera, nullptr);

    // Points of the slope's own frame (its outline runs (-20, -5), (20, -5),
    // (20, 5)), well clear of the rim so that only the face can cover them,
    // on its left end, which the camera on the hero shows; the box that
    // slides down its right end is still far up there.
    struct Probe
    {
        float x;
        float y;
        bool face;
    };
    const Probe probes[] = {
        {-9.0f, -3.5f, true},   {-10.5f, -4.0f, true}, {-12.0f, 2.0f, false},
        {-10.0f, 4.0f, false},  {-14.0f, -1.0f, false}, {-17.0f, 0.5f, false},
    };
    for (const Probe& probe : probes)
    {
        const float x = slope->mPosition.x + probe.x;
        const float y = slope->mPosition.y + probe.y;
        const WindowPixel pixel = PixelAt(view.window, *view.camera, x, y);
        SCOPED_TRACE("slope point (" + std::to_string(probe.x) + ", " + std::to_string(probe.y) + ")");
        ASSERT_TRUE(pixel.inside) << "in view";
        if (probe.face)
        {
            EXPECT_NE(pixel.value, kPlayingClearRed) << "inside the outline the face is drawn";
            // In the earth's own colours, brown: the front texture cuts the
            // face but its codes (the fill is magenta) are never its colour.
            const int r = static_cast<int>(pixel.value & 0xFF);
            const int g = static_cast<int>((pixel.value >> 8) & 0xFF);
            const int b = static_cast<int>((pixel.value >> 16) & 0xFF);
            EXPECT_EQ(slope->mMaterialType, kMaterialEarth);
            EXPECT_TRUE(r > g && g > b && g * 10 >= r * 4) << "face colour " << r << ", " << g << ", " << b;
        }
        else
        {
            EXPECT_EQ(pixel.value, kPlayingClearRed) << "outside the outline, inside its box, nothing is drawn";
        }
    }

    // Along the box's left side, above the slope's sharp corner, the face is
    // clear too: the depth shift of the face program must not carry the
    // front texture's coordinate round to the shape's far (right) side.
    for (float dx = 0.0f; dx <= 0.5f; dx += 0.05f)
    {
        for (const float y : {-3.0f, -1.0f, 1.0f, 3.0f, 4.5f})
        {
            const WindowPixel pixel =
                PixelAt(view.window, *view.camera, slope->mPosition.x - 20.0f + dx, slope->mPosition.y + y);
            ASSERT_TRUE(pixel.inside);
            EXPECT_EQ(pixel.value, kPlayingClearRed) << "left side of the box, " << dx << " in, " << y << " up";
        }
    }

    LeaveLevelAndShutDown();
}

namespace
{
struct Colour
{
    int r;
    int g;
    int b;
};

Colour ColourOf(uint32_t value)
{
    return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>((value >> 16) & 0xFF)};
}

// The earth's brown as its face shows it, lit, on the whole: the mean colour
// of many points is red over green over blue, well apart from a grey; and no
// point is anywhere near the black of a picture that is missing (the
// earth's pebbles are grey, its dark grains brown).
void ExpectEarthColours(const std::vector<Colour>& colours, const std::string& where)
{
    ASSERT_FALSE(colours.empty());
    Colour mean{0, 0, 0};
    for (const Colour& c : colours)
    {
        mean.r += c.r;
        mean.g += c.g;
        mean.b += c.b;
        EXPECT_GE(c.r + c.g + c.b, 60) << where << ": a point near black, " << c.r << ", " << c.g << ", " << c.b;
    }
    const int n = static_cast<int>(colours.size());
    mean = {mean.r / n, mean.g / n, mean.b / n};
    EXPECT_TRUE(mean.r > mean.g && mean.g > mean.b && mean.r - mean.b >= 30 && mean.r >= 70)
        << where << ": mean colour " << mean.r << ", " << mean.g << ", " << mean.b;
}

// A grid of points over a shape's rim: count along the outline by one step,
// four across it by the other.
struct RimGrid
{
    const char* where;
    float x;
    float y;
    float alongX;
    float alongY;
    float acrossX;
    float acrossY;
    int count;
};

// The colours of a rim's grid and the mean change of brightness from one
// point to the next, along the rim and across it.
struct BrightnessSteps
{
    double along = 0.0;
    double across = 0.0;
};

struct RimSample
{
    std::vector<Colour> colours;
    BrightnessSteps steps;
};

RimSample SampleRim(const std::vector<uint32_t>& window, const Camera& camera, const RimGrid& grid)
{
    constexpr int kAcross = 4;
    RimSample sample;
    std::vector<std::vector<int>> brightness(static_cast<size_t>(grid.count), std::vector<int>(kAcross, 0));
    for (int i = 0; i < grid.count; ++i)
    {
        for (int j = 0; j < kAcross; ++j)
        {
            const float x = grid.x + grid.alongX * static_cast<float>(i) + grid.acrossX * static_cast<float>(j);
            const float y = grid.y + grid.alongY * static_cast<float>(i) + grid.acrossY * static_cast<float>(j);
            const WindowPixel pixel = PixelAt(window, camera, x, y);
            EXPECT_TRUE(pixel.inside) << x << ", " << y << " is in view";
            const Colour c = ColourOf(pixel.value);
            sample.colours.push_back(c);
            brightness[static_cast<size_t>(i)][static_cast<size_t>(j)] = c.r + c.g + c.b;
        }
    }
    BrightnessSteps& steps = sample.steps;
    for (int i = 0; i < grid.count; ++i)
    {
        for (int j = 0; j < kAcross; ++j)
        {
            const int here = brightness[static_cast<size_t>(i)][static_cast<size_t>(j)];
            if (i + 1 < grid.count)
            {
                steps.along += std::abs(brightness[static_cast<size_t>(i) + 1][static_cast<size_t>(j)] - here);
            }
            if (j + 1 < kAcross)
            {
                steps.across += std::abs(brightness[static_cast<size_t>(i)][static_cast<size_t>(j) + 1] - here);
            }
        }
    }
    steps.along /= static_cast<double>((grid.count - 1) * kAcross);
    steps.across /= static_cast<double>(grid.count * (kAcross - 1));
    return sample;
}
} // namespace

// Around its face a drawn shape has a rim over its outline and a side wall
// running from the outline back into the depth, which the camera above the
// ground sees as a band along its top. Both show the shape's own material:
// the earth ground's wall is the earth's brown (no top picture paints it
// over, least of all black), and its rim carries the material's grain, which
// changes across the rim as much as along it, not streaks of the material
// stretched across the rim.
TEST(StoryLevelDrawing, AShapesRimAndSideWallShowItsMaterialWithItsGrain)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(1, 1));

    const GO_Mesh* ground = MeshByUid(0);
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->mMaterialType, kMaterialEarth);
    ASSERT_EQ(ground->mTopTexture, nullptr) << "the ground has no top picture";
    const GO_Character* hero = gPlayers[0]->mCharacter;
    ASSERT_NE(hero, nullptr);
    const PlayerOneView view = ReadPlayerOneView();
    ASSERT_NE(view.camera, nullptr);
    const float heroX = hero->mPosition.x;

    // The top wall, 0.28 out from the outline, from near the face to far
    // back, left and right of the hero: brown on the whole (the earth has
    // grey pebbles), and nowhere near black.
    std::vector<Colour> wall;
    for (const float dx : {-10.0f, -6.0f, -3.0f, 3.0f, 6.0f})
    {
        for (const float z : {0.6f, 1.5f, 2.5f})
        {
            const WindowPixel pixel = PixelAt(view.window, *view.camera, heroX + dx, kGroundTop + 0.28f, z);
            ASSERT_TRUE(pixel.inside);
            wall.push_back(ColourOf(pixel.value));
        }
    }
    ExpectEarthColours(wall, "the top wall");

    // The rim's material part, inside the outline stroke: from 0.35 to 0.65
    // inside the outline, points a tenth of a unit apart.
    const RimGrid rims[] = {
        {"the ground's top, left of the hero", heroX - 12.0f, kGroundTop - 0.35f, 0.1f, 0.0f, 0.0f, -0.1f, 60},
        {"the ground's left end", kGroundLeft + 0.35f, kGroundTop - 1.0f, 0.0f, -0.1f, 0.1f, 0.0f, 30},
    };
    for (const RimGrid& rim : rims)
    {
        SCOPED_TRACE(rim.where);
        const RimSample sample = SampleRim(view.window, *view.camera, rim);
        ExpectEarthColours(sample.colours, rim.where);
        const BrightnessSteps& steps = sample.steps;
        EXPECT_GT(steps.along, 8.0) << "the grain changes along the rim";
        EXPECT_GT(steps.across, 0.5 * steps.along)
            << "across the rim as along it: " << steps.across << " across, " << steps.along << " along";
    }

    LeaveLevelAndShutDown();
}

// The device level's grassy shapes (earth with a soil top and the grass
// edge) grow their grass along their tops: green blades stand along the
// outline, in front of the shape's rim and up into the air above it.
TEST(StoryLevelDrawing, TheGrassyShapesGrowGreenGrassAlongTheirTops)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(kDeviceLevelWorld, kDeviceLevelIndex));
    const PlayerOneView view = ReadPlayerOneView();
    ASSERT_NE(view.camera, nullptr);

    // The low row's shapes (each column holds a low and a high shape, each
    // followed by the rod standing on it), clear of the portrait in the
    // window's corner.
    for (int32_t k = 3; k < 8; ++k)
    {
        const GO_Mesh* shape = MeshByUid(kDecoratedRowFirstUid + 4 * k);
        ASSERT_NE(shape, nullptr);
        SCOPED_TRACE("grassy shape " + std::to_string(k));
        ASSERT_EQ(shape->mTopTexEdgeIndex, kGrassEdgeIndex);
        ASSERT_NE(shape->mEdgeTexture, nullptr);
        const float top = OutlineExtent(*shape).top;
        int green = 0;
        int points = 0;
        for (float dx = -1.5f; dx <= 1.5f; dx += 0.25f)
        {
            for (const float dy : {-0.3f, -0.15f, 0.0f, 0.15f})
            {
                const WindowPixel pixel = PixelAt(view.window, *view.camera, shape->mPosition.x + dx, top + dy);
                ASSERT_TRUE(pixel.inside) << dx << ", " << dy << " over the top is in view";
                const Colour c = ColourOf(pixel.value);
                green += c.g > c.r + 20 && c.g > c.b + 20 ? 1 : 0;
                ++points;
            }
        }
        EXPECT_GE(green * 3, points) << green << " of " << points << " points over the top are grass green";
    }

    LeaveLevelAndShutDown();
}

namespace
{
// How many of a grid of points of the play plane, over the rectangle from
// (x0, y0) to (x1, y1), show something other than the clear colour; every
// point must be in view.
int DrawnPoints(const std::vector<uint32_t>& window, const Camera& camera, float x0, float y0, float x1, float y1)
{
    constexpr int kSteps = 8;
    int drawn = 0;
    for (int i = 0; i <= kSteps; ++i)
    {
        for (int j = 0; j <= kSteps; ++j)
        {
            const float x = x0 + (x1 - x0) * static_cast<float>(i) / kSteps;
            const float y = y0 + (y1 - y0) * static_cast<float>(j) / kSteps;
            const WindowPixel pixel = PixelAt(window, camera, x, y);
            EXPECT_TRUE(pixel.inside) << x << ", " << y << " is in view";
            drawn += pixel.inside && pixel.value != kPlayingClearRed ? 1 : 0;
        }
    }
    return drawn;
}
} // namespace

// The generated device level played from the front end: its devices and
// parts arrive finished as they were written, and the piston's end parts are
// drawn beside its halves, where neither half's face nor rim reaches.
TEST(StoryLevelDrawing, TheDeviceLevelFinishesItsDevicesAndDrawsThePistonsPartQuads)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(kDeviceLevelWorld, kDeviceLevelIndex));

    const GO_Mesh* lever = MeshByUid(kLeverPlace.uid);
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->mDeviceType, kLeverDevice);
    EXPECT_EQ(lever->mRebuildState, 0) << "the lever is finished";
    for (const DevicePlace* half : {&kPistonLower, &kPistonUpper})
    {
        const GO_Mesh* mesh = MeshByUid(half->uid);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->mMaterialType, 31);
        EXPECT_FLOAT_EQ(mesh->mPistonNumber, half == &kPistonLower ? 1.0f : 2.0f);
    }
    struct Part
    {
        const DevicePlace* place;
        int32_t material;
    };
    for (const Part& part : {Part{&kRodPlace, 34}, Part{&kTorchPlace, 32}, Part{&kLampPlace, 33}})
    {
        const GO_Mesh* mesh = MeshByUid(part.place->uid);
        ASSERT_NE(mesh, nullptr) << part.material;
        EXPECT_EQ(mesh->mMaterialType, part.material);
        EXPECT_EQ(mesh->mMeshType, kMeshPart);
        EXPECT_EQ(std::count(gLevel->mShapeDrawList.begin(), gLevel->mShapeDrawList.end(), mesh), 1) << part.material;
    }
    // The conveyor keeps its material, and the grass its edge picture.
    const GO_Mesh* conveyor = MeshByUid(kConveyorPlace.uid);
    ASSERT_NE(conveyor, nullptr);
    EXPECT_EQ(conveyor->mMaterialType, kConveyorMaterial);
    const GO_Mesh* grass = MeshByUid(kDeviceGrassPlace.uid);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->mTopTexEdgeIndex, kGrassEdgeIndex);
    EXPECT_NE(grass->mEdgeTexture, nullptr) << "the grass has its edge picture to sway";

    const PlayerOneView view = ReadPlayerOneView();
    ASSERT_NE(view.camera, nullptr);

    // Beside the halves' joint, 0.45 to 0.75 from the piston's axis: the
    // halves are 0.3 wide either side of it, the end parts reach 2.8 times
    // that on the lower half.
    for (const float side : {-1.0f, 1.0f})
    {
        SCOPED_TRACE(side);
        const float x0 = kPistonLower.x + side * 0.45f;
        const float x1 = kPistonLower.x + side * 0.75f;
        EXPECT_GT(DrawnPoints(view.window, *view.camera, x0, kPistonLower.y + 0.5f, x1, kPistonLower.y + 2.0f), 0)
            << "the piston's end part is drawn";
    }
    // Empty air above the devices stays clear.
    EXPECT_EQ(DrawnPoints(view.window, *view.camera, 26.0f, kGroundTop + 12.0f, 50.0f, kGroundTop + 14.0f), 0);

    LeaveLevelAndShutDown();
}

namespace
{
const float* MeshVertexAt(const GO_Mesh* mesh, int32_t buffer, int32_t index)
{
    return static_cast<const float*>(mesh->mMesh->mShadows[buffer]) + static_cast<size_t>(index) * (kMeshVertexStride / 4);
}

// The positions of a buffer's first count vertices, x and y.
std::vector<float> Positions(const GO_Mesh* mesh, int32_t buffer, int32_t count)
{
    std::vector<float> positions;
    for (int32_t i = 0; i < count; ++i)
    {
        positions.push_back(MeshVertexAt(mesh, buffer, i)[0]);
        positions.push_back(MeshVertexAt(mesh, buffer, i)[1]);
    }
    return positions;
}
} // namespace

// Played through the production frame, the device level keeps its conveyor's
// engine (a joint part the first frame of play would let go of when it sat
// outside a shape it joins), so the conveyor's rim runs against the engine's
// turning, and its grass sways.
TEST(StoryLevelDrawing, TheDeviceLevelsConveyorKeepsItsEngineAndScrollsAndItsGrassSways)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(kDeviceLevelWorld, kDeviceLevelIndex));

    GO_Mesh* conveyor = MeshByUid(kConveyorPlace.uid);
    ASSERT_NE(conveyor, nullptr);
    const GO_Mesh* engine = MeshByUid(kEnginePlace.uid);
    ASSERT_NE(engine, nullptr) << "the engine is still in the level";
    EXPECT_EQ(conveyor->LinkedObject(0), engine) << "the conveyor's first link is its engine";
    EXPECT_GT(engine->mEngineSpeed, 0.0f) << "the engine runs forward";
    ASSERT_NE(conveyor->mVisible, 0);
    ASSERT_NE(conveyor->mMesh, nullptr);

    // Each frame moves the rim's first coordinate back by 0.075.
    constexpr int kFrames = 6;
    const float before = MeshVertexAt(conveyor, kMeshEdgeVertices0, 0)[6];
    RunGameFrames(kFrames);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_NEAR(MeshVertexAt(conveyor, kMeshEdgeVertices0, 0)[6] - before, -0.075f * kFrames, 1e-3f);

    // The grass blades' upper ends move from frame to frame.
    const GO_Mesh* grass = MeshByUid(kDeviceGrassPlace.uid);
    ASSERT_NE(grass, nullptr);
    ASSERT_NE(grass->mVisible, 0);
    ASSERT_NE(grass->mEdgeTexture, nullptr);
    const int32_t topVertices = 2 * static_cast<int32_t>(grass->mlinepoints.size());
    const std::vector<float> swayBefore = Positions(grass, kMeshSecondVertices, topVertices);
    RunGameFrames(3);
    ASSERT_NE(gLevel, nullptr);
    EXPECT_NE(Positions(grass, kMeshSecondVertices, topVertices), swayBefore) << "the grass sways";

    LeaveLevelAndShutDown();
}

// Played through the production frame, the middle piece of the decorated
// levels' rope stretches its face quad down to the piece before it and up to
// the piece after it; the first piece, with one neighbour, keeps its own
// half height plus a tenth at its free end.
TEST(StoryLevelDrawing, ARopesPiecesStretchToTheirNeighbours)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(1, 1));
    // The capture of the thumbnail marks every object visible; the rope lies
    // far to the right of the start, so the level is looked at whole.
    for (GameObject* object : gLevel->mObjects)
    {
        object->mVisible = 1;
    }
    gLevel->UpdateMeshVertices();

    const GO_Mesh* first = MeshByUid(kRopePieceFirst);
    const GO_Mesh* mid = MeshByUid(kRopePieceMid);
    const GO_Mesh* last = MeshByUid(kRopePieceLast);
    ASSERT_TRUE(first != nullptr && mid != nullptr && last != nullptr);
    const float h = mid->mBoxSize.y;
    ASSERT_GT(h, 0.0f);
    const float down = Vector3LengthScalar(mid->mPosition - first->mPosition) / h;
    const float up = Vector3LengthScalar(mid->mPosition - last->mPosition) / h;
    const int32_t n = mid->mMesh->m_pMeshData->mVertexCount;
    EXPECT_NEAR(MeshVertexAt(mid, kMeshMainVertices, n - 4)[1], h / 2 * (up + 0.1f), 1e-4f);
    EXPECT_NEAR(MeshVertexAt(mid, kMeshMainVertices, n - 3)[1], -h / 2 * (down + 0.1f), 1e-4f);
    EXPECT_GT(down, 0.5f) << "the neighbour is a piece away, not the piece itself";

    const int32_t m = first->mMesh->m_pMeshData->mVertexCount;
    const float hf = first->mBoxSize.y;
    const float toMid = Vector3LengthScalar(first->mPosition - mid->mPosition) / hf;
    EXPECT_NEAR(MeshVertexAt(first, kMeshMainVertices, m - 3)[1], -hf / 2 * (toMid + 0.1f), 1e-4f);
    EXPECT_NEAR(MeshVertexAt(first, kMeshMainVertices, m - 4)[1], hf / 2 * 1.1f, 1e-4f) << "no second neighbour";

    LeaveLevelAndShutDown();
}

// The lever's picture is drawn with the backdrop, behind the play plane, into
// the scene that the liquid pass puts on the window: on the device level it
// shows at the lever's place, and only while the lever is shown.
TEST(StoryLevelDrawing, TheDeviceLevelsLeverPictureReachesTheWindow)
{
    ScopedUserRoot user;
    ASSERT_NO_FATAL_FAILURE(PlayStoryLevel(kDeviceLevelWorld, kDeviceLevelIndex));
    GO_Mesh* lever = MeshByUid(kLeverPlace.uid);
    ASSERT_NE(lever, nullptr);
    ASSERT_EQ(lever->mDeviceType, kLeverDevice);
    ASSERT_NE(lever->mVisible, 0);
    const Camera* camera = gPlayers[0]->mCamera;
    ASSERT_NE(camera, nullptr);

    // One frame drawn twice, with and without the lever: a production frame
    // between the two would move the rest of the level as well.
    const std::vector<uint32_t> shown = RenderAndReadWindow();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    lever->mHidden = 1;
    const std::vector<uint32_t> hidden = RenderAndReadWindow();
    lever->mHidden = 0;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A grid over the lever's box: the picture changes some of its points
    // from what lies behind the lever, and nothing outside the box changes.
    int changed = 0;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i)
    {
        for (int j = 0; j <= kSteps; ++j)
        {
            const float x = kLeverPlace.x + kLeverPlace.halfWidth * (2.0f * i / kSteps - 1.0f) * 0.9f;
            const float y = kLeverPlace.y + kLeverPlace.halfHeight * (2.0f * j / kSteps - 1.0f) * 0.9f;
            const WindowPixel a = PixelAt(shown, *camera, x, y);
            const WindowPixel b = PixelAt(hidden, *camera, x, y);
            ASSERT_TRUE(a.inside) << x << ", " << y << " is in view";
            changed += a.value != b.value ? 1 : 0;
        }
    }
    EXPECT_GT(changed, (kSteps + 1) * (kSteps + 1) / 4) << "the lever's picture is on the window";
    for (const float dx : {-3.0f, 3.0f})
    {
        const WindowPixel a = PixelAt(shown, *camera, kLeverPlace.x + dx, kLeverPlace.y + 4.0f);
        const WindowPixel b = PixelAt(hidden, *camera, kLeverPlace.x + dx, kLeverPlace.y + 4.0f);
        ASSERT_TRUE(a.inside);
        EXPECT_EQ(a.value, b.value) << "away from the lever nothing changes";
    }

    LeaveLevelAndShutDown();
}

TEST(StoryLevelPlay, TheCrateFallsThroughTheGhostAndComesToRestOnTheGround)
{
    ScopedUserRoot user;
    BootToFrontEnd();
    LaunchStoryLevel(kCrateLevelWorld, kCrateLevelIndex, 0);
    ASSERT_NE(gLevel, nullptr);
    GO_Mesh* crate = MeshByUid(kCrate);
    GO_Mesh* ghost = MeshByUid(kGhostDecoration);
    GO_Mesh* left = MeshByUid(kLinkedLeft);
    GO_Mesh* right = MeshByUid(kLinkedRight);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(crate->mBody, nullptr) << "a drawn shape with a mass gets a body";
    EXPECT_EQ(ghost->mGeom, nullptr) << "mass -1: nothing collides with it";
    EXPECT_NE(left->mBody, nullptr);
    EXPECT_NE(right->mBody, nullptr);
    // Played on the test clock until the crate has stood still for half a
    // second, ten seconds at most.
    int32_t still = 0;
    int32_t frames = 0;
    float lowest = crate->mPosition.y;
    while (still < 30 && frames < 600)
    {
        RunGameFrames(1);
        ++frames;
        ASSERT_NE(gLevel, nullptr);
        lowest = std::min(lowest, crate->mPosition.y);
        const dReal* v = dBodyGetLinearVel(crate->mBody);
        const bool resting = std::hypot(v[0], v[1]) < 0.05 && crate->mPosition.y < kGhostY;
        still = resting ? still + 1 : 0;
    }
    EXPECT_LT(frames, 600) << "the crate came to rest";
    EXPECT_LT(lowest, kGhostY - 1.0f) << "it fell past the ghost's place";
    // On the ground: its walls and the ground's stand 0.3 outside the outlines.
    EXPECT_NEAR(crate->mPosition.y, kGroundTop + kCrateHalf + 0.6f, 0.25f);
    EXPECT_NEAR(crate->mPosition.x, kCrateX, 0.5f) << "straight down";
    EXPECT_EQ(crate->mRemoveCode, 0);
    EXPECT_FLOAT_EQ(crate->mContactFriction, gMaterialTypes[kMaterialWood].friction);
    // The point grid followed it down: its outline points sit in the cells
    // of where they are now, and ray casts and characters find them there.
    for (const LinePoint* point : crate->mlinepoints)
    {
        const float c = std::cos(crate->mAngles.z);
        const float sn = std::sin(crate->mAngles.z);
        EXPECT_NEAR(point->mWorldPos.x, crate->mPosition.x + c * point->mPos.x - sn * point->mPos.y, 1e-3);
        EXPECT_NEAR(point->mWorldPos.y, crate->mPosition.y + sn * point->mPos.x + c * point->mPos.y, 1e-3);
        const int32_t column = static_cast<int32_t>(point->mWorldPos.x);
        const int32_t row = static_cast<int32_t>(point->mWorldPos.y);
        const LinePoint* const* cell = gLinePointGrid[row][column];
        const LinePoint* const* end = cell + gLinePointGridCount[row][column];
        EXPECT_NE(std::find(cell, end, point), end);
    }

    // The hinge joins the two linked shapes, which rest on the ground too.
    EXPECT_FALSE(left->mObjects.empty());
    EXPECT_FALSE(right->mObjects.empty());
    for (const GO_Mesh* linked : {left, right})
    {
        EXPECT_NEAR(linked->mPosition.y, kGroundTop + 1.0f + 0.6f, 0.25f);
        const dReal* v = dBodyGetLinearVel(linked->mBody);
        EXPECT_LT(std::hypot(v[0], v[1]), 0.05);
    }

    gStateManager->RequestState(kStateFrontEnd);
    RunGameFrames(1);
    EXPECT_EQ(gLevel, nullptr);
    GameShutdown();
}
