// Drawing a shape in the level's render passes: the per-object constants,
// then the render-mesh pass that suits the shape.

#include "meshes/GO_Mesh.h"

#include "core/geometry/Geometry2D.h"
#include "core/math/MathUtil.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/LightManager.h"
#include "render/RenderMesh.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

namespace
{
constexpr uint32_t kRegRotation = 8;        // vertex, four registers: the object's turn, transposed
constexpr uint32_t kRegOutlineColor = 50;   // pixel "g_vOutlineColor": the material tint
constexpr uint32_t kRegLightLocal1 = 21;    // vertex and pixel: light 1 in the object's frame
constexpr uint32_t kRegLightLocal2 = 22;    // vertex and pixel: light 2 in the object's frame
constexpr uint32_t kRegLightWorld1 = 23;    // vertex: light 1 in the world
constexpr uint32_t kRegLightWorld1Ps = 32;  // pixel: light 1 in the world
constexpr uint32_t kRegLightWorld2 = 29;    // vertex and pixel: light 2 in the world
// The game view: nearer cameras belong to the front end's scenes.
constexpr float kGameViewCameraZ = -20.0f;
constexpr int32_t kDeviceSpaceship = 13;
constexpr int32_t kDecorationPass = 1;
constexpr float kGrassOuter = 4.5f;
constexpr float kGrassInner = 3.2f;
constexpr float kThinDepth = 2.0f;

// Drawn at all: visible (the mesh update's culling keeps this flag) and,
// outside the editor, seen from the game view and not a glue helper.
bool ShowsMesh(const GO_Mesh& mesh)
{
    if (mesh.mVisible == 0)
    {
        return false;
    }
    if (EditorOpen())
    {
        return true;
    }
    const Camera* camera = gShaderPipe != nullptr ? gShaderPipe->GetCamera() : nullptr;
    return camera != nullptr && camera->mPosition.z <= kGameViewCameraZ && mesh.mGlueHelper == 0;
}

Vector4 MaterialTint(int32_t material)
{
    return material >= 0 && material < kMaterialTypeCount ? gMaterialColors[material]
                                                          : VectorSet(1.0f, 1.0f, 1.0f, 1.0f);
}

// The level's two lights for the shaders of drawn shapes and joint parts:
// turned into the object's frame, and as they stand in the world.
void SendLights(float pitch)
{
    if (gLevel == nullptr || gLevel->mLightManager == nullptr)
    {
        return;
    }
    const LightManager& lights = *gLevel->mLightManager;
    const Vector4 origin = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 local1 = RotatePointAroundZ(lights.mMainLightDir, origin, -pitch);
    const Vector4 local2 = RotatePointAroundZ(lights.mMainLightDir2, origin, -pitch);
    gGX.SetVertexShaderConstant(kRegLightLocal1, local1);
    gGX.SetPixelShaderConstant(kRegLightLocal1, local1);
    gGX.SetVertexShaderConstant(kRegLightLocal2, local2);
    gGX.SetPixelShaderConstant(kRegLightLocal2, local2);
    gGX.SetVertexShaderConstant(kRegLightWorld1, lights.mMainLightDir);
    gGX.SetPixelShaderConstant(kRegLightWorld1Ps, lights.mMainLightDir);
    gGX.SetVertexShaderConstant(kRegLightWorld2, lights.mMainLightDir2);
    gGX.SetPixelShaderConstant(kRegLightWorld2, lights.mMainLightDir2);
}
} // namespace

void GO_Mesh::Draw(int32_t pass, float option)
{
    if (!ShowsMesh(*this))
    {
        return;
    }
    if (mMesh != nullptr)
    {
        // A character's two discs are placed by their character's own drawing.
        const bool characterDisc = mCharacterMeshMark == 1 || mCharacterMeshMark == 2;
        if (!characterDisc && gShaderPipe != nullptr)
        {
            gShaderPipe->SetWorld(GetWorldMatrix(), 1, mPosition.x, mPosition.y, mRadius);
            const Matrix4x4 turn = MatrixTranspose(mRotation);
            gGX.SetVertexShaderConstant(kRegRotation, turn.Data(), 4);
            gGX.SetPixelShaderConstant(kRegOutlineColor, MaterialTint(mMaterialType));
        }
        if (mMeshType == kMeshStatic || mMeshType == kMeshPart)
        {
            SendLights(mAngles.z);
        }
        if (pass == kDecorationPass)
        {
            mMesh->RenderGrass(mMaterialType, mMeshType, this, kGrassOuter);
            mMesh->RenderOutline(mMaterialType, mMeshType, this);
            mMesh->RenderGrass(mMaterialType, mMeshType, this, kGrassInner);
        }
        else if (mPathObject != 1)
        {
            if (mMeshType == kMeshStatic && mIsRope)
            {
                mMesh->RenderRope(this);
            }
            else if (mMeshType == kMeshPart || mPartOfBracket > 0 || mDepth < kThinDepth)
            {
                mMesh->RenderMaterial(mMaterialType, mMeshType, this, option);
            }
            else
            {
                mMesh->Render(mMaterialType, mMeshType, this);
            }
        }
    }
    // The level draws a ship twice a frame, its decoration and its body:
    // the attack cycle steps once, with the body, so an attack lasts its
    // five seconds and the lights lie over the hull.
    if (mDeviceType == kDeviceSpaceship && pass != kDecorationPass)
    {
        UpdateSpaceshipAttack();
    }
}
