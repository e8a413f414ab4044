#include "effects/WaterProcess.h"

#include "audio/SoundManager.h"
#include "characters/GO_Character.h"
#include "core/math/MathUtil.h"
#include "world/EditorState.h"
#include "effects/LinePointGrid.h"
#include "effects/ParticleEmitter.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "players/Player.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
// still lands in cell 0), when the cell lies among the first columns x rows
// cells and has room. A point that does not enter keeps its old cell.
void EnterPoint(LinePoint* point, const Vector4& position, int32_t columns, int32_t rows)
{
    int64_t cx = -1;
    int64_t cy = -1;
    if (!LinePointGridCell(position.x, &cx) || !LinePointGridCell(position.y, &cy) || cx < 0 || cx >= columns ||
        cy < 0 || cy >= rows)
    {
        return;
    }
    int32_t& count = gLinePointGridCount[cy][cx];
    if (count < 0 || count >= kLinePointGridCellPoints)
    {
        return;
    }
    point->mGridX = static_cast<int32_t>(cx);
    point->mGridY = static_cast<int32_t>(cy);
    point->mGridSlot = count;
    gLinePointGrid[cy][cx][count] = point;
    ++count;
}

// The level's cells along x and y (the whole grid without a level).
int32_t LevelColumns()
{
    return LevelGridCells(gLevel != nullptr, gLevel != nullptr ? gLevel->mLevX : 0.0f, kLinePointGridColumns);
}

int32_t LevelRows()
{
    return LevelGridCells(gLevel != nullptr, gLevel != nullptr ? gLevel->mLevY : 0.0f, kLinePointGridRows);
}

// Whether the rebuild moves the object's points: everything but a pinned
// shape off any path while the editor is closed.
bool MayMove(const GO_Mesh& mesh)
{
    const bool editorOpen = gEditorState != nullptr && gEditorState->mActive;
    return editorOpen || mesh.mPinned == 0 || mesh.mOnPath != 0;
}
} // namespace

WaterProcess* gWaterProcess = nullptr;
int32_t gLiquidEnabled = 1;

int32_t LevelGridCells(bool levelLoaded, float size, int32_t limit)
{
    if (!levelLoaded)
    {
        return limit;
    }
    // A size that is not a number, or none at all, holds no cell.
    if (!(size > 0.0f))
    {
        return 0;
    }
    if (size >= static_cast<float>(limit))
    {
        return limit;
    }
    return static_cast<int32_t>(std::ceil(size));
}

bool GridBlock(int32_t cell, int32_t count, int32_t* first, int32_t* last)
{
    *first = std::max(cell - 1, 0);
    *last = std::min(cell + 1, count - 1);
    return *first <= *last;
}

WaterProcess::WaterProcess()
{
    LoadLook();
}

void WaterProcess::ClearGrids()
{
    std::memset(gLinePointGrid, 0, sizeof(gLinePointGrid));
    std::memset(gLinePointGridCount, 0, sizeof(gLinePointGridCount));
    std::memset(gGridEmitterCount, 0, sizeof(gGridEmitterCount));
    std::memset(gGridEmitterSumX, 0, sizeof(gGridEmitterSumX));
    std::memset(gGridEmitterSumY, 0, sizeof(gGridEmitterSumY));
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
            EnterPoint(point, point->mWorldPos, kLinePointGridColumns, kLinePointGridRows);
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
            slot >= kLinePointGridCellSlots)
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

void WaterProcess::Update()
{
    UpdateSteam();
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
    EnterEmitterPoints();
}

void WaterProcess::UpdateSteam()
{
    constexpr int32_t kSteamLoop = 215;
    mSteamCount = std::min(mSteamCount, 20);
    const GO_Character* hero = gPlayers[0] != nullptr ? gPlayers[0]->mCharacter : nullptr;
    if (mSteamCount < 1 || hero == nullptr || !(hero->mHealth > 0.0f))
    {
        if (mSteamChannel >= 0 && gSoundManager != nullptr)
        {
            gSoundManager->Stop(mSteamChannel);
        }
        mSteamChannel = -1;
        mSteamCount = 0;
        mSteamDistance = 1000.0f;
        return;
    }
    if (mSteamChannel < 0 && gSoundManager != nullptr)
    {
        const Vector4 none = VectorSet(-1.0f, 0.0f, 0.0f, 0.0f);
        const int32_t channel =
            gSoundManager->Play(kSteamLoop, (80.0f - mSteamDistance) / 80.0f + 0.2f, &none, nullptr);
        mSteamChannel = channel >= 0 ? channel : -1;
    }
    --mSteamCount;
}

void WaterProcess::ClearLevelCells()
{
    // Slots past a cell's count are never read, so the counts say it all.
    const int32_t columns = LevelColumns();
    const int32_t rows = LevelRows();
    for (int32_t y = 0; y < rows; ++y)
    {
        std::fill_n(gLinePointGridCount[y], columns, 0);
        std::fill_n(gGridEmitterCount[y], columns, 0);
        std::fill_n(gGridEmitterSumX[y], columns, 0.0f);
        std::fill_n(gGridEmitterSumY[y], columns, 0.0f);
    }
}

void WaterProcess::EnterOutline(GO_Mesh& mesh)
{
    const int32_t columns = LevelColumns();
    const int32_t rows = LevelRows();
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
            EnterPoint(point, VectorSet(static_cast<float>(point->mGridX), static_cast<float>(point->mGridY), 0, 0),
                       columns, rows);
            continue;
        }
        const Vector4 old = point->mWorldPos;
        const Vector4 oldMove = point->mVel;
        PlacePoint(*point, place, mesh.mPosition);
        point->mVel = point->mWorldPos - old;
        point->mVel.w = 0.0f;
        const Vector4 change = point->mVel - oldMove;
        point->mSmoothSpeed = std::sqrt(change.x * change.x + change.y * change.y + change.z * change.z);
        EnterPoint(point, point->mWorldPos, columns, rows);
    }
}

void WaterProcess::EnterEmitterPoints()
{
    if (mPieceMesh == nullptr)
    {
        return;
    }
    constexpr int32_t kWindBehaviour = 166;
    const int32_t columns = LevelColumns();
    const int32_t rows = LevelRows();
    for (LinePoint* point : mPieceMesh->mlinepoints)
    {
        ParticleEmitter* emitter = point != nullptr ? point->mEmitter : nullptr;
        if (emitter == nullptr || emitter->mCollisionState != 2)
        {
            continue;
        }
        // The contacts stay: the grid job that finds them runs after the
        // emitters' update, which reads them only in the next frame, after
        // this rebuild. The job itself lets go of contacts out of reach.
        point->mContactCount = 0;
        emitter->mCollisionState = 1;
        EnterPoint(point, point->mWorldPos, columns, rows);
        int64_t cx = -1;
        int64_t cy = -1;
        if (emitter->mId == kWindBehaviour && LinePointGridCell(point->mWorldPos.x, &cx) &&
            LinePointGridCell(point->mWorldPos.y, &cy) && cx >= 0 && cx < columns && cy >= 0 && cy < rows)
        {
            ++gGridEmitterCount[cy][cx];
            gGridEmitterSumX[cy][cx] += emitter->mVelocity.x;
            gGridEmitterSumY[cy][cx] += emitter->mVelocity.y;
        }
    }
}
