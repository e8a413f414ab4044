// The flat quads of a mesh: the face quad over the outline's box (material
// or device picture), the part quads of pistons, rods, torches and lamps,
// and the stretch of rope links. Each operation writes the CPU copy of one
// buffer between its lock and unlock and does nothing without the buffer.

#include "meshes/GO_Mesh.h"

#include "core/geometry/Geometry2D.h"
#include "core/files/Log.h"
#include "core/tables/Globals.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/MeshVertexLayout.h"
#include "render/GX.h"
#include "render/RenderMesh.h"
#include "render/Texture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
using MeshVertex::kN;
using MeshVertex::kP;
using MeshVertex::kT0;
using MeshVertex::kT1;
constexpr int32_t kQuadVertices = 4;

// Materials with quads of their own.
constexpr int32_t kMaterialCentredTiling = 3;
constexpr int32_t kMaterialHingeJoint = 30;
constexpr int32_t kMaterialPistonHalf = 31;
constexpr int32_t kMaterialTorch = 32;
constexpr int32_t kMaterialLamp = 33;
constexpr int32_t kMaterialRod = 34;

// The face quad's x scale by rod type: plain, bamboo, round-hole, square-hole.
constexpr float kRodWidths[kRodTypes] = {0.75f, 0.99f, 1.2f, 1.4f};

// The vertices of one buffer locked for writing, unlocked when it goes.
class LockedQuad
{
public:
    // The last four vertices of buffer; Vertex() is null when the mesh has no
    // such buffer or no room for a quad.
    LockedQuad(RenderMesh* mesh, int32_t buffer)
    {
        if (mesh == nullptr || mesh->m_pMeshData == nullptr || buffer < kMeshMainVertices ||
            buffer > kMeshThirdVertices || mesh->mShadows[buffer] == nullptr ||
            mesh->m_pMeshData->mVertexCount < kQuadVertices)
        {
            return;
        }
        mMesh = mesh;
        mBuffer = buffer;
        mShadow = mesh->mShadows[buffer];
        void* data = nullptr;
        gGX.LockBuffer(mShadow, 0, 0, &data, 0);
        mFirst = MeshVertex::At(data, mesh->m_pMeshData->mVertexCount - kQuadVertices);
        std::memcpy(mBefore, mFirst, sizeof(mBefore));
    }
    // Most quads are written again every frame with what they hold: the
    // buffer is marked for its next draw only when a vertex changed.
    ~LockedQuad()
    {
        if (mShadow != nullptr)
        {
            gGX.UnlockBuffer(mShadow);
            if (std::memcmp(mBefore, mFirst, sizeof(mBefore)) != 0)
            {
                mMesh->MarkWritten(mBuffer);
            }
        }
    }
    LockedQuad(const LockedQuad&) = delete;
    LockedQuad& operator=(const LockedQuad&) = delete;

    bool Valid() const { return mFirst != nullptr; }
    // Vertex k (0..3) of the quad.
    float* Vertex(int32_t k) const { return MeshVertex::At(mFirst, k); }

    // Both texture coordinates of the four corners from the rectangle (ua,
    // va, ub, vb): (ua, va), (ua, vb), (ub, va), (ub, vb).
    void PutRect(int32_t at, float ua, float va, float ub, float vb) const
    {
        const float u[kQuadVertices] = {ua, ua, ub, ub};
        const float v[kQuadVertices] = {va, vb, va, vb};
        for (int32_t k = 0; k < kQuadVertices; ++k)
        {
            Vertex(k)[at] = u[k];
            Vertex(k)[at + 1] = v[k];
        }
    }

private:
    RenderMesh* mMesh = nullptr;
    int32_t mBuffer = 0;
    void* mShadow = nullptr;
    float* mFirst = nullptr;
    float mBefore[kQuadVertices * MeshVertex::kFloats] = {};
};

// A device picture's tiling factor: small pictures repeat less often, so
// that one picture texel covers the same size at every width.
float PictureWidthFactor(const Texture* picture)
{
    if (picture == nullptr)
    {
        return 1.0f;
    }
    switch (picture->mWidth)
    {
    case 256: return 2.0f;
    case 128: return 4.0f;
    case 64: return 8.0f;
    case 32: return 16.0f;
    case 16: return 32.0f;
    default: return 1.0f;
    }
}

// Picture indices come from level files: a mesh whose indices reach
// outside the tables says so once and is drawn without the picture.
void LogPictureIndicesOnce(GO_Mesh& mesh)
{
    if (mesh.mPictureIndexLogged)
    {
        return;
    }
    mesh.mPictureIndexLogged = true;
    LogString(1, "GO_Mesh " + std::to_string(mesh.mUID) + ": device " + std::to_string(mesh.mDeviceType) +
                     " picture " + std::to_string(mesh.mPicIndex) + " of object " + std::to_string(mesh.mPicObject) +
                     ", frame " + std::to_string(mesh.mPicObjectFrame) +
                     " lies outside the picture tables; drawn without it");
}

// The device picture a mesh's face is tiled by: null without a device, and
// for indices outside the tables (logged once).
Texture* DevicePicture(GO_Mesh& mesh)
{
    if (mesh.mDeviceType < 0)
    {
        return nullptr;
    }
    if (!InDeviceTables(mesh.mDeviceType, mesh.mPicIndex))
    {
        LogPictureIndicesOnce(mesh);
        return nullptr;
    }
    return gDevicePictures[mesh.mDeviceType][mesh.mPicIndex];
}
} // namespace

void GO_Mesh::UpdatePictureQuad(int32_t flip, float scale)
{
    const LockedQuad quad(mMesh, kMeshMainVertices);
    if (!quad.Valid())
    {
        return;
    }
    const float k = scale * PictureWidthFactor(DevicePicture(*this));
    const float w = mBoxSize.x;
    const float h = mBoxSize.y;
    const float x[kQuadVertices] = {-w * 0.5f, -w * 0.5f, w * 0.5f - 0.04f, w * 0.5f - 0.04f};
    const float y[kQuadVertices] = {h * 0.5f, -h * 0.5f, h * 0.5f, -h * 0.5f};
    for (int32_t i = 0; i < kQuadVertices; ++i)
    {
        float* v = quad.Vertex(i);
        v[kP] = x[i];
        v[kP + 1] = y[i];
        v[kP + 2] = 0.0f;
        v[kN] = 0.0f;
        v[kN + 1] = 0.0f;
        v[kN + 2] = -1.0f;
    }
    const float ua = mPicRect[0];
    const float ub = mPicRect[2];
    const float va = flip != 0 ? mPicRect[3] : mPicRect[1];
    const float vb = flip != 0 ? mPicRect[1] : mPicRect[3];
    quad.PutRect(kT0, ua, va, ub, vb);
    // Parts, brackets, attachable pieces and pistons show their picture
    // once; everything else tiles its material over the box.
    const bool pictureOnce = mMeshType == kMeshPart || mPartOfBracket > 0 ||
                             (mEditorAttachable != 0 && mDeviceType < 0) || mPistonNumber > 0.0f;
    if (pictureOnce)
    {
        quad.PutRect(kT1, ua, va, ub, vb);
    }
    else
    {
        const float a = mTextureOffset.x * k;
        const float b = mTextureOffset.y * k;
        const float c = (h + mTextureOffset.y) * k;
        const float d = (w + mTextureOffset.x) * k;
        if (mMaterialType == kMaterialCentredTiling)
        {
            const float e = (std::fabs(a) - std::fabs(d)) * 0.5f;
            const float f = (std::fabs(c) - std::fabs(a)) * 0.5f;
            quad.PutRect(kT1, 0.5f - e, 0.5f + f, 0.5f + e, 0.5f - f);
        }
        else
        {
            quad.PutRect(kT1, a, c, d, b);
        }
    }
    void* indexShadow = mMesh->mShadows[kMeshIndices];
    const int32_t indexCount = mMesh->m_pMeshData->mIndexCount;
    if (indexShadow == nullptr || indexCount < 6)
    {
        return;
    }
    mMesh->MarkWritten(kMeshIndices);
    void* data = nullptr;
    gGX.LockBuffer(indexShadow, 0, 0, &data, 0);
    uint16_t* last = static_cast<uint16_t*>(data) + (indexCount - 6);
    const int32_t n = mMesh->m_pMeshData->mVertexCount;
    const int32_t order[6] = {n - 4, n - 2, n - 3, n - 3, n - 2, n - 1};
    for (int32_t i = 0; i < 6; ++i)
    {
        last[i] = static_cast<uint16_t>(order[i]);
    }
    gGX.UnlockBuffer(indexShadow);
}

void GO_Mesh::UpdatePictureTiling(float scale)
{
    const LockedQuad quad(mMesh, kMeshMainVertices);
    if (!quad.Valid())
    {
        return;
    }
    const float k = scale * PictureWidthFactor(DevicePicture(*this));
    const float ox = mTextureOffset.x;
    const float oy = mTextureOffset.y;
    quad.PutRect(kT1, ox * k, (mBoxSize.y + oy) * k, (mBoxSize.x + ox) * k, oy * k);
}

void GO_Mesh::UpdatePictureRect()
{
    const bool inTables = InDeviceTables(mDeviceType, mPicIndex) &&
                          InDeviceFrameTables(mPicObject, mPicIndex, mPicObjectFrame);
    if (!inTables)
    {
        LogPictureIndicesOnce(*this);
        return;
    }
    Texture* const* frames = gDeviceFramePictures[mPicObject][mPicIndex];
    Texture* texture = frames[mDeviceType == 0 ? mPicObjectFrame : 0];
    // A frame past the end of its strip has no rectangle to show either.
    if (frames[0] == nullptr || frames[mPicObjectFrame] == nullptr || texture == nullptr || texture->mWidth <= 0 ||
        texture->mHeight <= 0)
    {
        return;
    }
    const int32_t slot = (mPicObject * kDeviceParts + mPicIndex) * kDeviceFrames + mPicObjectFrame;
    const Vector4& r = gPictureFrameBounds[slot];
    const float width = static_cast<float>(texture->mWidth);
    const float height = static_cast<float>(texture->mHeight);
    mPicRect[0] = r.x / width;
    mPicRect[1] = r.y / height;
    mPicRect[2] = r.z / width;
    mPicRect[3] = r.w / height;
    // The tiling is worked out over the frame's opaque part alone.
    const Vector4 box = mBoxSize;
    mBoxSize.x = (r.z - r.x) * 0.05f;
    mBoxSize.y = (r.w - r.y) * 0.05f;
    mTextureOffset.x = (r.x - 1.0f) * 0.05f;
    mTextureOffset.y = r.y * 0.05f;
    UpdatePictureTiling(0.039f);
    mBoxSize = box;
    // The quad keeps the opaque part's share of the whole frame.
    const float ua = mPicRect[0];
    const float va = mPicRect[1];
    const float uSpan = gPictureFrameFullSizes[slot][0] / width - ua;
    const float vSpan = gPictureFrameFullSizes[slot][1] / height - va;
    const float e = uSpan > 0.0f ? (mPicRect[2] - ua) / uSpan : 1.0f;
    const float f = vSpan > 0.0f ? (mPicRect[3] - va) / vSpan : 1.0f;
    SetQuadScale(0.4f * (2.0f * e - 2.0f) + 2.0f * e - 1.0f, 1.0f, 2.0f * f - 1.0f);
}

void GO_Mesh::SetQuadScale(float sx, float top, float bottom)
{
    const LockedQuad quad(mMesh, kMeshMainVertices);
    if (!quad.Valid())
    {
        return;
    }
    const float hw = mBoxSize.x * 0.5f * sx;
    const float hh = mBoxSize.y * 0.5f;
    const float x[kQuadVertices] = {-hw, -hw, hw, hw};
    const float y[kQuadVertices] = {hh * bottom, -hh * top, hh * bottom, -hh * top};
    for (int32_t i = 0; i < kQuadVertices; ++i)
    {
        quad.Vertex(i)[kP] = x[i];
        quad.Vertex(i)[kP + 1] = y[i];
    }
}

void GO_Mesh::SetPartQuad(float xFactor, float y0, float y1, int32_t buffer)
{
    const LockedQuad quad(mMesh, buffer);
    if (!quad.Valid())
    {
        return;
    }
    const float hw = mBoxSize.x * 0.5f * xFactor;
    const float x[kQuadVertices] = {-hw, -hw, hw, hw};
    const float y[kQuadVertices] = {y0, y1, y0, y1};
    for (int32_t i = 0; i < kQuadVertices; ++i)
    {
        float* v = quad.Vertex(i);
        v[kP] = x[i];
        v[kP + 1] = y[i];
        v[kP + 2] = -0.01f;
        v[kN] = 0.0f;
        v[kN + 1] = 0.0f;
        v[kN + 2] = -1.0f;
    }
    quad.PutRect(kT0, mPicRect[0], mPicRect[1], mPicRect[2], mPicRect[3]);
    quad.PutRect(kT1, mPicRect[0], mPicRect[1], mPicRect[2], mPicRect[3]);
}

void GO_Mesh::UpdatePartGeometry()
{
    if (mIsRope)
    {
        StretchRopeLink();
    }
    if (mMaterialType == kMaterialHingeJoint)
    {
        SetQuadScale(1.8f, 1.6f, 1.6f);
    }
    if (mMaterialType == kMaterialPistonHalf)
    {
        const float hh = mBoxSize.y * 0.5f;
        if (mPistonNumber == 1.0f)
        {
            SetPartQuad(2.8f, hh + 0.6f, hh + 0.1f - 1.2f, kMeshSecondVertices);
            SetPartQuad(-1.1f, -(hh + 0.2f), -(hh + 0.2f) + 2.0f, kMeshThirdVertices);
            SetQuadScale(1.1f, 1.0f, 1.0f);
        }
        else if (mPistonNumber == 2.0f)
        {
            SetPartQuad(-2.8f, -hh - 0.6f, -hh - 0.1f + 1.2f, kMeshSecondVertices);
            SetPartQuad(1.35f, hh + 0.2f, hh + 0.2f - 2.0f, kMeshThirdVertices);
            SetQuadScale(1.35f, 1.0f, 1.0f);
        }
    }
    if (mMaterialType == kMaterialTorch || mMaterialType == kMaterialLamp || mMaterialType == kMaterialRod)
    {
        UpdateRodParts();
    }
    if (mDeviceType >= 0)
    {
        UpdatePictureRect();
    }
}

void GO_Mesh::UpdateRodParts()
{
    const float hh = mBoxSize.y * 0.5f;
    SetPartQuad(-1.8f, -hh - 0.6f, -hh - 0.1f + 1.2f, kMeshSecondVertices);
    SetPartQuad(1.7f, hh + 0.6f, hh + 0.1f - 1.2f, kMeshThirdVertices);
    if (mMaterialType == kMaterialRod)
    {
        // A rod type from a level file outside the four kinds draws as a plain rod.
        const bool known = mRodType >= 0 && mRodType < kRodTypes;
        SetQuadScale(kRodWidths[known ? mRodType : 0], 1.0f, 1.0f);
    }
    else if (mMaterialType == kMaterialTorch)
    {
        SetPartQuad(-2.5f, -hh - 0.7f, -hh - 0.1f + 1.4f, kMeshSecondVertices);
        SetPartQuad(1.9f, hh + 0.6f, hh + 0.1f - 1.2f, kMeshThirdVertices);
        SetQuadScale(0.45f, 1.0f, 1.0f);
    }
    else if (mMaterialType == kMaterialLamp)
    {
        SetPartQuad(-4.0f, -hh - 1.6f, -hh - 0.1f + 1.2f, kMeshSecondVertices);
        SetPartQuad(1.3f, hh + 0.45f, hh + 0.1f - 0.9f, kMeshThirdVertices);
        SetQuadScale(0.4f, 1.0f, 1.0f);
    }
    const LockedQuad quad(mMesh, kMeshMainVertices);
    if (!quad.Valid())
    {
        return;
    }
    // The rod texture runs along the length, one repeat per eight widths.
    const float f = mBoxSize.x > 0.0f ? mBoxSize.y / mBoxSize.x * 0.125f * 0.4f : 0.0f;
    quad.PutRect(kT0, mPicRect[0], 0.0f, mPicRect[2], f);
    quad.PutRect(kT1, mPicRect[0], 0.0f, mPicRect[2], f);
}

GameObject* GO_Mesh::OtherLinkedObject(const ObjectLinkList& links) const
{
    if (links.empty())
    {
        return nullptr;
    }
    if (links.size() == 1)
    {
        return links[0]->mObject;
    }
    return links[0]->mObject != this ? links[0]->mObject : links[1]->mObject;
}

void GO_Mesh::StretchRopeLink()
{
    if (mObjects.empty())
    {
        return;
    }
    const float h = mBoxSize.y;
    // The link's share of the way to a rope neighbour, through the joint
    // that the list entry names; 1 (its own length) without one.
    const auto reach = [this, h](const GameObject* joint) {
        const GameObject* other = joint != nullptr ? OtherLinkedObject(joint->mObjects) : nullptr;
        if (other == nullptr || !other->mIsRope || h <= 0.0f)
        {
            return 1.0f;
        }
        return Distance2D(mPosition, other->mPosition) / h;
    };
    const float r1 = reach(LinkedObject(0));
    const float r2 = mObjects.size() == 2 ? reach(LinkedObject(1)) : 1.0f;
    SetQuadScale(1.0f, r1 + 0.1f, r2 + 0.1f);
}
