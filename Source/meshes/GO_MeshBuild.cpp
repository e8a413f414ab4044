// Turning an outline into a ready shape: the build that sizes and fills the
// render mesh, and the finishing that the level runs before the shape is
// first drawn.

#include "meshes/GO_Mesh.h"

#include "core/files/Log.h"
#include "core/geometry/Geometry2D.h"
#include "meshes/Outline.h"
#include "core/math/MathUtil.h"
#include "meshes/LinePoint.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include <algorithm>
#include <cmath>

namespace
{
// Front-texture resolution of a built shape, and the border every front
// texture keeps around the outline's box.
constexpr float kFrontTexelsPerUnit = 20.0f;
constexpr int32_t kFrontTextureBorder = 6;
// Frames during which a freshly built shape rewrites all its vertex data.
constexpr int32_t kFreshBuildRefreshFrames = 5;
constexpr float kBoxStartMin = 9999.9f;
constexpr float kBoxStartMax = -9999.9f;
constexpr float kBoxDepth = 4.0f;
} // namespace

bool GO_Mesh::BuildFromLinePoints(int32_t meshType, int32_t count, std::vector<LinePoint*> points, bool copyPoints,
                                  bool makeTexture, GameObject* donor, bool external)
{
    mMeshType = meshType;
    if (count < 3 || points.size() < 3)
    {
        // No shape without an outline: the level discards such a mesh.
        return true;
    }
    if (copyPoints)
    {
        // Whole-record copies of the caller's points become this mesh's own;
        // a pool that runs dry has logged and ends the copy.
        const size_t first = mlinepoints.size();
        CopyLinePoints(points, mlinepoints);
        for (size_t i = first; i < mlinepoints.size(); ++i)
        {
            mlinepoints[i]->mOwner = this;
        }
    }
    CreateBuildMesh(count, donor, external);
    if (mMesh == nullptr)
    {
        // Every render buffer set is in use (or the outline is too long for
        // one): the caller refuses the shape whole.
        LogString(1, "GO_Mesh " + std::to_string(mUID) + ": no render mesh for its " + std::to_string(count) +
                         " points; the shape is refused");
        return false;
    }
    if (!external)
    {
        CreateMeshFromList(1, mDepth);
    }
    else
    {
        mWinding = ComputeOutlineNormals(mlinepoints);
    }
    if (mMesh != nullptr)
    {
        MeasureBuild(points, external);
    }
    mFrontTexelsPerUnit = kFrontTexelsPerUnit;
    mFrontTextureWidth = kFrontTextureBorder + static_cast<int32_t>(kFrontTexelsPerUnit * mBoxSize.x);
    mFrontTextureHeight = kFrontTextureBorder + static_cast<int32_t>(kFrontTexelsPerUnit * mBoxSize.y);
    if (makeTexture)
    {
        CreateFrontTexture(mFrontTextureWidth, mFrontTextureHeight);
    }
    mRebuildState = 2;
    mRefreshFrames = kFreshBuildRefreshFrames;
    return true;
}

void GO_Mesh::DiscardUnplaced(GO_Mesh* mesh)
{
    if (mesh->mUID >= 0)
    {
        RemoveLineObject(mesh->mUID);
    }
    if (gLevel != nullptr && mesh->mFrontTextureSlot >= 0 && mesh->mFrontTextureSlot < kMaxFrontTextures &&
        gLevel->mFrontTextures[mesh->mFrontTextureSlot] != nullptr)
    {
        gLevel->mFrontTextures[mesh->mFrontTextureSlot]->Release();
    }
    delete mesh;
}

void GO_Mesh::CreateBuildMesh(int32_t count, GameObject* donor, bool external)
{
    // The donor's buffer set goes over to the new mesh when it is large
    // enough; the donor may be this mesh itself, rebuilt.
    GO_Mesh* donorMesh = AsMesh(donor);
    RenderMesh* previous = mMesh;
    mMesh = ResourceManager::CreateRenderMesh(true, count, this, donorMesh != nullptr ? &donorMesh->mMesh : nullptr,
                                              external);
    // The mesh this one drew with until now goes, set or not; a donor's own
    // mesh stays its own.
    const bool donorsOwn = donorMesh != nullptr && donorMesh != this && donorMesh->mMesh == previous;
    if (previous != nullptr && previous != mMesh && !donorsOwn)
    {
        delete previous;
    }
}

void GO_Mesh::MeasureBuild(const std::vector<LinePoint*>& points, bool external)
{
    if (!external)
    {
        const Matrix4x4 identity = MatrixIdentity();
        mRadius = RenderMesh::ComputeRadiusXY(mMesh, identity);
        mReferencePosition = RenderMesh::ComputeCenter(mMesh, identity);
    }
    float minX = kBoxStartMin;
    float minY = kBoxStartMin;
    float maxX = kBoxStartMax;
    float maxY = kBoxStartMax;
    for (const LinePoint* point : points)
    {
        const float x = point->mPos.x + mPosition.x;
        const float y = point->mPos.y + mPosition.y;
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    mBoxSize = VectorSet(maxX - minX, maxY - minY, kBoxDepth, mBoxSize.w);
    if (!external)
    {
        UpdateCorners();
    }
}

void GO_Mesh::UpdateCorners()
{
    const Vector4 p = mPosition;
    const float hw = mBoxSize.x * 0.5f;
    const float hh = mBoxSize.y * 0.5f;
    const Vector4 corners[4] = {VectorSet(p.x - hw, p.y + hh, p.z, p.w), VectorSet(p.x + hw, p.y + hh, p.z, p.w),
                                VectorSet(p.x + hw, p.y - hh, p.z, p.w), VectorSet(p.x - hw, p.y - hh, p.z, p.w)};
    for (int32_t i = 0; i < 4; ++i)
    {
        mCorners[i] = RotatePointAroundZ(corners[i], p, mAngles.z);
    }
}

bool GO_Mesh::FinishBuild(bool afterLoad)
{
    mDrawnShape = true;
    // The painting's material profile and the strips draw with the
    // decoration textures of the mesh's indices.
    SelectTopTextures();
    PaintFrontTexture(1);
    // The render pass leaves a mesh whose painting took it out of its finishing.
    if (!afterLoad && mRebuildState != 1)
    {
        return false;
    }
    CreateMeshFromList(0, mDepth);
    if (mMeshType != kMeshPart && mMeshType != kMeshNoPhysics)
    {
        BuildEdgeStrips(kMeshMainVertices);
        BuildTopStrip(kMeshMainVertices, kMeshSecondVertices, 1);
    }
    UpdatePictureQuad(0, 0.039f);
    if (afterLoad && mIsRope)
    {
        StretchRopeLink();
    }
    mRebuildState = -1;
    return true;
}
