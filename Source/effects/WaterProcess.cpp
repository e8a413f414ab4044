#include "effects/WaterProcess.h"

#include "core/math/MathUtil.h"
#include "effects/LinePointGrid.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"

namespace
{
// A direction turned by a matrix without translation; w stays 0.
Vector4 TurnOnly(const Vector4& v, const Matrix4x4& turn)
{
    const Vector4 r = Vector3Transform(VectorSet(v.x, v.y, v.z, 0.0f), turn);
    return VectorSet(r.x, r.y, r.z, 0.0f);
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
    const Matrix4x4 turn = MatrixRotationRollPitchYawFromVector(mesh->mAngles);
    Matrix4x4 place = turn;
    place.m[3][0] = 0.0f;
    place.m[3][1] = 0.0f;
    place.m[3][2] = 0.0f;
    mesh->mRotation = turn;
    for (LinePoint* point : mesh->mlinepoints)
    {
        if (point == nullptr)
        {
            continue;
        }
        Vector4 world = TurnOnly(point->mPos, place);
        world = VectorSet(world.x + mesh->mPosition.x, world.y + mesh->mPosition.y, world.z + mesh->mPosition.z,
                          mesh->mPosition.w);
        point->mWorldPos = world;
        point->mGridPos = world;
        point->mWorldNormal = TurnOnly(point->mNormal, place);
        point->mWorldEdgeNormal = TurnOnly(point->mEdgeNormal, place);

        // Truncation toward zero: -0.5 still lands in cell 0.
        int64_t cx = -1;
        int64_t cy = -1;
        if (!LinePointGridCell(world.x, &cx) || !LinePointGridCell(world.y, &cy) || cx < 0 ||
            cx >= kLinePointGridColumns || cy < 0 || cy >= kLinePointGridRows || mesh->mObjectKind >= 2)
        {
            continue;
        }
        int32_t& count = gLinePointGridCounts[cy][cx];
        if (count >= kLinePointGridCellPoints)
        {
            continue;
        }
        point->mGridX = static_cast<int32_t>(cx);
        point->mGridY = static_cast<int32_t>(cy);
        point->mGridSlot = count;
        gLinePointGrid[cy][cx][count] = point;
        ++count;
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
