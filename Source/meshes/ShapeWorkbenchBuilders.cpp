// The drawing page's special builders: a pair of portals, a shape traced
// round a device picture, and a material laid anew on the selection.

#include "meshes/ShapeWorkbench.h"

#include "core/draw/PixelRows.h"
#include "core/files/Log.h"
#include "meshes/GO_Mesh.h"
#include "meshes/LinePoint.h"
#include "meshes/MeshTextureTables.h"
#include "meshes/Outline.h"
#include "meshes/Portal.h"
#include "render/Camera.h"
#include "render/RenderMesh.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"
#include "world/EditorState.h"
#include "world/Level.h"
#include "world/LineObjects.h"

#include <memory>
#include <string>

namespace
{
// More pairs than this and the pairs' colours and the transport's grid
// windows crowd each other; the level counts half a pair per portal.
constexpr float kMostPortalPairs = 7.0f;
// A picture shape is the base of a device that may bring a top part and a
// link with it: it is refused two objects before a drawn shape would be.
constexpr size_t kPictureShapeObjectLimit = 298;
constexpr float kTexel = 0.05f;
constexpr float kPicturePushOut = 0.05f;
constexpr float kPictureShapeDepth = 2.0f;

// Where new portals and pictures go: the point the active camera looks at
// (the editor's free camera while the editor is open), else the editor's
// own camera; the origin when there is no camera at all.
Vector4 CameraFocus()
{
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    if (camera == nullptr && gEditorState != nullptr)
    {
        camera = gEditorState->mCamera;
    }
    return camera != nullptr ? camera->mLookAt : VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
}

// The picture a device part is traced from: its picture, else its shape
// mask, else its outline picture. Null when none of them has one.
Texture* DevicePictureToTrace(int32_t device, int32_t part)
{
    for (Texture* (*table)[kDeviceParts] : {gDevicePictures, gDeviceShapes, gDeviceOutlines})
    {
        if (table[device][part] != nullptr)
        {
            return table[device][part];
        }
    }
    return nullptr;
}
} // namespace

int32_t ShapeWorkbench::CreatePortalPair()
{
    if (gLevel == nullptr || gLevel->mPortalWeight > kMostPortalPairs)
    {
        return 0;
    }
    // Portals have no outline; the empty line objects only give them UIDs
    // that no shape of the level takes.
    int32_t uids[2] = {-1, -1};
    for (int32_t& uid : uids)
    {
        std::vector<LinePoint*> none;
        Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        uid = AddLineObject(0, none, &origin, 0.0f, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), nullptr, 1);
    }
    if (uids[0] < 0 || uids[1] < 0)
    {
        // Every owner id is taken; the line objects said so.
        RemoveLineObject(uids[0]);
        return 0;
    }
    Vector4 focus = CameraFocus();
    focus.z = 0.0f;
    Portal* first = nullptr;
    Portal* second = nullptr;
    Portal::MakeEditorPair(focus, uids[0], uids[1], &first, &second);
    gLevel->AddGameObject(first);
    gLevel->AddGameObject(second);
    // The level recounts its portals every frame; until then a second pair
    // made in the same frame still sees this one.
    gLevel->mPortalWeight += 1.0f;
    return 1;
}

GO_Mesh* ShapeWorkbench::CreatePictureShape(int32_t picture, int32_t material, int32_t frame)
{
    if (gLevel == nullptr || gLevel->mObjects.size() >= kPictureShapeObjectLimit)
    {
        return nullptr;
    }
    // Device types and parts come from palettes and level files.
    if (!InDeviceTables(picture, frame))
    {
        LogString(1, "CreatePictureShape: device type " + std::to_string(picture) + " part " + std::to_string(frame) +
                         " is outside the device tables");
        return nullptr;
    }
    Texture* texture = DevicePictureToTrace(picture, frame);
    if (texture == nullptr)
    {
        LogString(1, "CreatePictureShape: device type " + std::to_string(picture) + " part " + std::to_string(frame) +
                         " has no picture to trace");
        return nullptr;
    }

    // The mask is a texel wider and higher than the picture, so that the
    // trace always finds empty texels round the opaque ones.
    const int32_t w = texture->mWidth + 1;
    const int32_t h = texture->mHeight + 1;
    const Vector4 focus = CameraFocus();
    auto traced = std::make_unique<GO_Mesh>();
    ClearTextureMask(w, h);
    SyncPixelRowsWithTextureMode(texture->mWidth, texture->mHeight, texture, 0, 0, 0);
    FreeLinePoints(mPath);
    const int32_t count = traced->TraceMaskOutline(focus.x - static_cast<float>(w) * kTexel * 0.5f,
                                                   focus.y - static_cast<float>(h) * kTexel * 0.5f, w, h, mPath,
                                                   false, -1, -1);
    if (count < 3)
    {
        if (count >= 0)
        {
            LogString(1, "CreatePictureShape: the picture of device type " + std::to_string(picture) + " part " +
                             std::to_string(frame) + " has no opaque area to trace");
        }
        FreeLinePoints(mPath);
        return nullptr;
    }
    OffsetOutline(mPath, kPicturePushOut);

    GO_Mesh* mesh = CreateLineObject(mPath, nullptr, kMeshStatic, kPictureShapeDepth, material, picture);
    if (mesh != nullptr)
    {
        // The picture lies on the shape where the trace found it.
        mesh->mTextureOffset = traced->mTextureOffset;
        mesh->UpdatePictureQuad(0, 0.039f);
    }
    FreeLinePoints(mPath);
    return mesh;
}

void ShapeWorkbench::ApplyMaterial(int32_t replace)
{
    GO_Mesh* mesh = gEditorState != nullptr ? AsMesh(gEditorState->mSelected) : nullptr;
    if (mesh == nullptr)
    {
        return;
    }
    // Mass, friction and bounce of the material the shape had.
    mesh->UpdateMaterialProperties();
    if (replace != 0)
    {
        mesh->mMaterialType = mMaterial;
    }
    if (mesh->mPicObject >= 0)
    {
        mesh->BuildTopStrip(kMeshMainVertices, kMeshSecondVertices, 1);
    }
    else
    {
        // The old material's edge offsets do not suit the new one.
        for (LinePoint* point : mesh->mlinepoints)
        {
            point->mDirection = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    mesh->SelectTopTextures();
    mesh->PaintFrontTexture(1);
}
