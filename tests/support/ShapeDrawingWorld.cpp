/*
 * Sets up a level with physics, an editor page and a current world in the game's globals, so that
 * shapes can be made through the editor's own calls. The constructor readies the materials and
 * physics before the page, the world and the first level. Block corners pass through DensePolygon
 * and DrawPath into mPath, from which the page builds the mesh. Because the level, the editor and
 * the point grid are globals, two of these objects must not live at once.
 */
#include "support/ShapeDrawingWorld.h"

#include <cmath>

#include "backgrounds/World.h"
#include "game/StateGame.h"
#include "game/StateManager.h"
#include "core/tables/MaterialTypes.h"
#include "effects/LinePointGrid.h"
#include "frontend/FrameSettingsFill.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "render/ResourceManager.h"
#include "world/Level.h"
#include "world/LineObjects.h"
#include "world/Physics.h"

#include <cstring>

namespace
{
void ClearPointGrid()
{
    std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
}
} // namespace

ShapeDrawingWorld::ShapeDrawingWorld()
{
    if (gStateManager == nullptr)
    {
        // Made only when there is none, and left in place by the destructor for whoever comes
        // next.
        gStateManager = new StateManager();
    }
    // A game booted earlier in the program may still be in a level: it ends
    // the game's way, its characters before the level that holds their
    // discs, rather than that level being freed under them by NewLevel.
    if (gStateGame->mLevel != nullptr)
    {
        gStateGame->Exit();
    }
    InitMaterialTypes();
    gStateGame->mPhysics->Initialize();
    ClearPointGrid();
    gWaterProcess = &mWater;
    // Without a resource cache the page leaves the texture tables alone.
    ResourceManager* cache = gResourceManager;
    gResourceManager = nullptr;
    mPage = std::make_unique<EditorPage_Static>();
    gResourceManager = cache;
    mEditor.mStaticPage = mPage.get();
    gEditor = &mEditor;
    mWorld = std::make_unique<World>();
    mSavedWorld = gCurrentWorld;
    gCurrentWorld = mWorld.get();
    NewLevel();
}

ShapeDrawingWorld::~ShapeDrawingWorld()
{
    // The level goes first, while the editor, the current world and the physics are all still in
    // place for its objects.
    delete gLevel;
    gLevel = nullptr;
    ClearLineObjects();
    FreeLinePoints(mPath);
    gEditor = nullptr;
    gCurrentWorld = mSavedWorld;
    gWaterProcess = nullptr;
    gStateGame->mPhysics->Shutdown();
    ClearPointGrid();
}

void ShapeDrawingWorld::NewLevel()
{
    // Whatever a test still holds of the old level is stale after this call. With no level yet,
    // the delete does nothing.
    delete gLevel;
    gLevel = new Level();
    // The level's frame hands the renderer its lights.
    FillFrameSettings();
    ClearLineObjects();
    // The old level's outline points must not stay in the grid.
    ClearPointGrid();
}

GO_Mesh* ShapeDrawingWorld::WeightedBlock(float left, float bottom, float right, float top)
{
    GO_Mesh* block = StaticBlock(left, bottom, right, top);
    // The mass has to be set before CreatePhysics, so that the body is made for a block that
    // already has its weight.
    block->mMass = 1.0f;
    block->CreatePhysics(0);
    return block;
}

GameObject* ShapeDrawingWorld::JointObject(int32_t kind, float x, float y, GameObject* a, GameObject* b)
{
    return mPage->CreateJointObject(kind, x, y, 0.0f, 0.0f, a, b);
}

void ShapeDrawingWorld::DrawPath(const std::vector<Vector4>& corners)
{
    // The last path's points are freed before new ones are taken, or they would be lost to the
    // pool.
    FreeLinePoints(mPath);
    for (const Vector4& corner : corners)
    {
        LinePoint* point = AllocLinePoint(nullptr);
        point->mPos = corner;
        mPath.push_back(point);
    }
}

std::vector<Vector4> ShapeDrawingWorld::Rectangle(float left, float bottom, float right, float top)
{
    // The corners go round from the bottom left and the first is not repeated, since DensePolygon
    // closes the outline itself.
    return {VectorSet(left, bottom, 0, 0), VectorSet(right, bottom, 0, 0), VectorSet(right, top, 0, 0),
            VectorSet(left, top, 0, 0)};
}

GO_Mesh* ShapeDrawingWorld::StaticBlock(float left, float bottom, float right, float top, int32_t material)
{
    DrawPath(DenseRectangle(left, bottom, right, top));
    return mPage->CreateLineObject(mPath, nullptr, kMeshStatic, 4.0f, material, -1);
}

std::vector<Vector4> ShapeDrawingWorld::DenseRectangle(float left, float bottom, float right, float top)
{
    return DensePolygon(Rectangle(left, bottom, right, top));
}

std::vector<Vector4> ShapeDrawingWorld::DensePolygon(const std::vector<Vector4>& corners)
{
    std::vector<Vector4> points;
    for (size_t c = 0; c < corners.size(); ++c)
    {
        const Vector4 a = corners[c];
        const Vector4 b = corners[(c + 1) % corners.size()];
        // Rounding up keeps the spacing at half a unit or less: an edge 1.2 long gives 3 steps of
        // 0.4. Two equal corners give 0 steps, so the loop is skipped and nothing is divided by
        // zero.
        const int32_t steps = static_cast<int32_t>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / 0.5f));
        for (int32_t i = 0; i < steps; ++i)
        {
            // t stays below 1, so an edge leaves out its end corner, which the next edge adds as
            // its start; no corner comes twice.
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            points.push_back(VectorSet(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.0f, 1.0f));
        }
    }
    return points;
}

void ShapeDrawingWorld::Weld(GO_Mesh* shape, float strength)
{
    auto* weld = new GO_Mesh();
    weld->mMeshType = kMeshPart;
    weld->mJointType = 4;
    weld->mJointStrength = strength;
    weld->mPosition = shape->mPosition;
    // The link is made from both sides, each with the other's UID, so that a walk can start at the
    // shape or at the weld.
    weld->mObjects.push_back(new ObjectLink{shape, shape->mUID});
    shape->mObjects.push_back(new ObjectLink{weld, weld->mUID});
    gLevel->AddGameObject(weld);
}

void ShapeDrawingWorld::SettleClusters()
{
    // The editor's cluster walks, which the settling level asks per object.
    for (GameObject* object : gLevel->mObjects)
    {
        object->mAnchorState = gEditor->GetClusterAnchoring(object);
        object->mPinned = gEditor->IsClusterPinned(object);
    }
}
