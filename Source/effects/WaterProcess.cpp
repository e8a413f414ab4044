#include "effects/WaterProcess.h"

#include "core/math/MathUtil.h"
#include "editor/Editor.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// A direction turned by a matrix without translation; w stays 0.
Vector4 TurnOnly(const Vector4& v, const Matrix4x4& turn)
{
    const Vector4 r = Vector3Transform(VectorSet(v.x, v.y, v.z, 0.0f), turn);
    return VectorSet(r.x, r.y, r.z, 0.0f);
}

// The mesh's turn from its three angles, stored in the mesh, without the
// translation.
Matrix4x4 PlacementOf(GO_Mesh& mesh)
{
    const Matrix4x4 turn = MatrixRotationRollPitchYawFromVector(mesh.mAngles);
    mesh.mRotation = turn;
    Matrix4x4 place = turn;
    place.m[3][0] = 0.0f;
    place.m[3][1] = 0.0f;
    place.m[3][2] = 0.0f;
    return place;
}

// The point's world position (both copies) and world normals from its own.
void PlacePoint(LinePoint& point, const Matrix4x4& place, const Vector4& position)
{
    const Vector4 turned = TurnOnly(point.mPos, place);
    point.mWorldPos = VectorSet(turned.x + position.x, turned.y + position.y, turned.z + position.z, position.w);
    point.mGridPos = point.mWorldPos;
    point.mWorldNormal = TurnOnly(point.mNormal, place);
    point.mWorldEdgeNormal = TurnOnly(point.mEdgeNormal, place);
}

// Enters the point in the cell of the position, truncated toward zero (-0.5
// still lands in cell 0), when the cell lies in the grid and has room.
void EnterPoint(LinePoint* point, const Vector4& position)
{
    int64_t cx = -1;
    int64_t cy = -1;
    if (!LinePointGridCell(position.x, &cx) || !LinePointGridCell(position.y, &cy) || cx < 0 ||
        cx >= kLinePointGridColumns || cy < 0 || cy >= kLinePointGridRows)
    {
        return;
    }
    int32_t& count = gLinePointGridCounts[cy][cx];
    if (count >= kLinePointGridCellPoints)
    {
        return;
    }
    point->mGridX = static_cast<int32_t>(cx);
    point->mGridY = static_cast<int32_t>(cy);
    point->mGridSlot = count;
    gLinePointGrid[cy][cx][count] = point;
    ++count;
}

// Whether the rebuild moves the object's points: everything but a pinned
// shape off any path while the editor is closed.
bool MayMove(const GO_Mesh& mesh)
{
    const bool editorOpen = gEditor != nullptr && gEditor->mActive;
    return editorOpen || mesh.mPinned == 0 || mesh.mOnPath != 0;
}
} // namespace

WaterProcess* gWaterProcess = nullptr;
int32_t gLiquidEnabled = 1;

WaterProcess::WaterProcess() = default;

void WaterProcess::ClearGrids()
{
}

void WaterProcess::AddObject(GO_Mesh* mesh)
{
    if (mesh == nullptr || (mesh->mMeshType != kMeshStatic && mesh->mMeshType != kMeshNoPhysics))
    {
        return;
    }
    const Matrix4x4 place = PlacementOf(*mesh);
    for (LinePoint* point : mesh->mlinepoints)
    {
        if (point == nullptr)
        {
            continue;
        }
        PlacePoint(*point, place, mesh->mPosition);
        if (mesh->mObjectKind < 2)
        {
            EnterPoint(point, point->mWorldPos);
        }
    }
}

void WaterProcess::RemoveObject(GO_Mesh* mesh)
{
    if (mesh == nullptr)
    {
        return;
    }
    for (LinePoint* point : mesh->mlinepoints)
    {
        if (point == nullptr)
        {
            continue;
        }
        const int32_t cx = point->mGridX;
        const int32_t cy = point->mGridY;
        const int32_t slot = point->mGridSlot;
        if (cx < 0 || cx >= kLinePointGridColumns || cy < 0 || cy >= kLinePointGridRows || slot < 0 ||
            slot >= kLinePointGridCellPoints)
        {
            continue;
        }
        // Counts stay; the next rebuild compacts the cells.
        if (gLinePointGrid[cy][cx][slot] == point)
        {
            gLinePointGrid[cy][cx][slot] = nullptr;
        }
    }
}

void WaterProcess::Update(float, int32_t)
{
    ClearLevelCells();
    if (gLevel == nullptr)
    {
        return;
    }
    for (GameObject* object : gLevel->mObjects)
    {
        GO_Mesh* mesh = AsMesh(object);
        if (mesh == nullptr || mesh->mMeshType == kMeshPart || mesh->mObjectKind >= 2)
        {
            continue;
        }
        EnterOutline(*mesh);
    }
}

void WaterProcess::ClearLevelCells()
{
    // Slots past a cell's count are never read, so the counts say it all.
    const int32_t columns = LevelCells(gLevel != nullptr ? gLevel->mLevX : 0.0f, kLinePointGridColumns);
    const int32_t rows = LevelCells(gLevel != nullptr ? gLevel->mLevY : 0.0f, kLinePointGridRows);
    for (int32_t y = 0; y < rows; ++y)
    {
        std::fill_n(gLinePointGridCounts[y], columns, 0);
        std::fill_n(gGridEmitterCount[y], columns, 0);
        std::fill_n(gGridEmitterSumX[y], columns, 0.0f);
        std::fill_n(gGridEmitterSumY[y], columns, 0.0f);
    }
}

int32_t WaterProcess::LevelCells(float size, int32_t limit)
{
    // A level of no size (none loaded) still clears the whole grid.
    if (!(size > 0.0f) || size >= static_cast<float>(limit))
    {
        return limit;
    }
    return static_cast<int32_t>(std::ceil(size));
}

void WaterProcess::EnterOutline(GO_Mesh& mesh)
{
    const bool moving = MayMove(mesh);
    Matrix4x4 place;
    if (moving)
    {
        place = PlacementOf(mesh);
    }
    for (LinePoint* point : mesh.mlinepoints)
    {
        if (point == nullptr || point->mPointKind != 2)
        {
            continue;
        }
        if (!moving)
        {
            // Fixed: the point stays in its stored cell.
            EnterPoint(point, VectorSet(static_cast<float>(point->mGridX), static_cast<float>(point->mGridY), 0, 0));
            continue;
        }
        const Vector4 old = point->mWorldPos;
        const Vector4 oldMove = point->mVel;
        PlacePoint(*point, place, mesh.mPosition);
        point->mVel = point->mWorldPos - old;
        point->mVel.w = 0.0f;
        const Vector4 change = point->mVel - oldMove;
        point->mSmoothSpeed = std::sqrt(change.x * change.x + change.y * change.y + change.z * change.z);
        EnterPoint(point, point->mWorldPos);
    }
}

void WaterProcess::RunGridJob()
{
}

void WaterProcess::UpdatePieceJoint(LinePoint*, int32_t)
{
    // Loose pieces hold no joint objects until the loose-piece simulation
    // joins them; there is nothing to break yet.
}

void WaterProcess::UpdateTimers(float)
{
}

void WaterProcess::UpdateLiquidSounds(float)
{
}
