// The five draw passes of a render mesh for its owning drawn shape.

#include "render/RenderMesh.h"

#include "core/draw/DebugOutput.h"
#include "core/tables/Globals.h"
#include "core/tables/MaterialTypes.h"
#include "world/EditorState.h"
#include "meshes/MeshTextureTables.h"
#include "effects/WaterProcess.h"
#include "meshes/GO_Mesh.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/ShaderPipe.h"
#include "world/Level.h"

#include <GL/glew.h>

namespace
{
// Draws one mesh for its owner, with the level's render pass choosing which part is drawn. Render
// draws the edge band in pass 0, the picture quad in pass 1 and edge strips in pass 2, while
// RenderMaterial draws only in pass 1. Material 0 gives the index range of the band and material 1
// that of the quad. Shader constants, textures, sampler modes and buffers are shared device state
// that outlives a draw, so the order of calls matters: the ambient colour is saved before a
// highlight, and the main buffers are sent again after an edge strip has replaced them.
constexpr uint32_t kRegPosition = 26;       // vertex "gPosition"
constexpr uint32_t kRegCameraPosition = 24; // vertex "g_cameraPosition"
constexpr uint32_t kRegZOff2 = 54;          // vertex "g_zoff2"
constexpr uint32_t kRegAmbient = 3;         // pixel "g_ambient"
constexpr uint32_t kRegColorOffset = 8;     // pixel "gColorOffset"
constexpr uint32_t kRegOutlineColor = 50;   // pixel "g_vOutlineColor"
constexpr uint32_t kRegZOff = 55;           // pixel "g_zoff"
constexpr uint32_t kRegLava = 59;           // pixel "g_lava"
constexpr int32_t kMaterialLiquid = 35;

// Serves as the highlight's ambient, as the colour for a material or device outside its table, and
// as the offset of the outline's first draw.
constexpr Vector4 kOne = VectorSet(1.0f, 1.0f, 1.0f, 1.0f);

// "g_zoff2" (vertex) and "g_zoff" (pixel) always move together.
void SetZOffsets(const Vector4& value)
{
    gGX.SetVertexShaderConstant(kRegZOff2, value);
    gGX.SetPixelShaderConstant(kRegZOff, value);
}

// Without a level the pass counts as 0, so Render still draws its edge band while RenderMaterial,
// which wants pass 1, draws nothing.
int32_t MeshPass()
{
    return gLevel != nullptr ? gLevel->mRenderPass : 0;
}

// For texture units that must hold some picture even when the owner has none of its own.
Texture* Neutral(Texture* texture)
{
    return texture != nullptr ? texture : gZeroHeightTexture;
}

// The range check lets callers pass a material type unchecked. Null means either no such material
// or an empty table entry, and callers use it both ways: RenderEdgeBand skips its draw on null,
// while most others hand it straight to the texture unit.
Texture* FromTable(Texture* const* table, int32_t materialType)
{
    return materialType >= 0 && materialType < kMaterialTypeCount ? table[materialType] : nullptr;
}

// The owner keeps only a slot number into the level's list. A slot below 0 or at kMaxFrontTextures
// and above gives null, as does having no level.
Texture* FrontTexture(const GO_Mesh* owner)
{
    if (gLevel == nullptr || owner->mFrontTextureSlot < 0 || owner->mFrontTextureSlot >= kMaxFrontTextures)
    {
        return nullptr;
    }
    return gLevel->mFrontTextures[owner->mFrontTextureSlot];
}

Texture* FrameCopy()
{
    return gShaderPipe != nullptr ? gShaderPipe->mFrameCopy : nullptr;
}

// The water process's lava picture; the neutral picture until it exists.
Texture* LavaTexture()
{
    return Neutral(gWaterProcess != nullptr ? gWaterProcess->mLavaTarget : nullptr);
}

Vector4 MaterialColour(int32_t materialType)
{
    return materialType >= 0 && materialType < kMaterialTypeCount ? gMaterialColors[materialType] : kOne;
}

// The ambient colour the lights sent for this object, restored after a highlight.
Vector4 CurrentAmbient()
{
    // A size of 0 means the pipe holds no ambient value, so zero is returned in its place. Call
    // this before Highlight, which writes the same register; afterwards the colour to restore
    // could no longer be told from the highlight.
    if (gShaderPipe == nullptr || gShaderPipe->mPixelConstants[kRegAmbient].mSize == 0)
    {
        return kZero;
    }
    const float* v = gShaderPipe->mPixelConstants[kRegAmbient].mValues;
    return VectorSet(v[0], v[1], v[2], v[3]);
}

// The editor's highlight of a marked or selected owner; true when set.
bool Highlight(const GO_Mesh* owner, bool alsoFirstLink)
{
    // This return also keeps gEditorState from being read while the editor is closed.
    if (!EditorOpen())
    {
        return false;
    }
    bool selected = owner->mSelectionMark != 0 || owner == gEditorState->mSelected;
    // The link's object is tested for null before it is compared, since an empty link would
    // otherwise match an empty selection and light the owner up.
    if (alsoFirstLink && !owner->mObjects.empty() && owner->mObjects[0] != nullptr &&
        owner->mObjects[0]->mObject != nullptr && owner->mObjects[0]->mObject == gEditorState->mSelected)
    {
        selected = true;
    }
    if (selected)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, kOne);
    }
    // This comes after the plain highlight so that it wins: an owner that is both selected and the
    // selected joint ends with an ambient of 5, not 1.
    if (owner == gEditorState->mSelectedJoint)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, VectorSet(5.0f, 5.0f, 5.0f, 5.0f));
        selected = true;
    }
    return selected;
}

// The last unit is included: WrapUnits(7) sets the eight units 0 to 7, and WrapUnits(0) sets unit
// 0 alone. Sampler modes stay set between draws, so this also undoes an earlier ClampUnit or the
// modes RenderGrass leaves behind.
void WrapUnits(uint32_t last)
{
    for (uint32_t unit = 0; unit <= last; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, 1);
        gGX.SetSamplerState(unit, kSamplerAddressV, 1);
    }
}

void ClampUnit(uint32_t unit)
{
    gGX.SetSamplerState(unit, kSamplerAddressU, 3);
    gGX.SetSamplerState(unit, kSamplerAddressV, 3);
}

void ClearBindings()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SetShader(int32_t vertexSlot, int32_t pixelSlot)
{
    if (gShaderPipe != nullptr)
    {
        gShaderPipe->SetShader(vertexSlot, pixelSlot);
    }
}

// The common check of the passes: a hidden owner, and liquid outside the
// editor, draw nothing.
bool HiddenFromDraw(int32_t materialType, const GO_Mesh* owner)
{
    return owner->mHidden == 1 || (materialType == kMaterialLiquid && !EditorOpen());
}

// The pictures of a device's picture quad: the frame of its animation strip
// when there is one, else its still pictures.
void BindDevicePictures(const GO_Mesh* owner)
{
    const int32_t type = owner->mPicObject;
    const int32_t part = owner->mPicIndex;
    const int32_t frame = owner->mPicObjectFrame;
    const bool known = InDeviceTables(type, part);
    const bool framed = InDeviceFrameTables(type, part, frame);
    // A frame is used only when its picture is loaded; otherwise the still pictures stand in,
    // provided type and part are in their tables. When neither holds, no unit is touched and the
    // earlier bindings stay.
    if (framed && gDeviceFramePictures[type][part][frame] != nullptr)
    {
        gGX.SetTexture(0, gDeviceFramePictures[type][part][frame], 0);
        gGX.SetTexture(1, gDeviceFrameNormalMaps[type][part][frame], 0);
        gGX.SetTexture(4, Neutral(gDeviceFrameOutlines[type][part][frame]), 0);
        // Type 0 takes the picture of material 0 on units 2 and 3, where other types take their
        // own diffuse and frame pictures.
        if (type == 0)
        {
            gGX.SetTexture(2, gMaterialTextures[0], 0);
            gGX.SetTexture(3, gMaterialTextures[0], 0);
        }
        else
        {
            gGX.SetTexture(2, gDeviceFrameDiffuse[type][part][frame], 0);
            gGX.SetTexture(3, gDeviceFramePictures[type][part][frame], 0);
        }
    }
    else if (known)
    {
        gGX.SetTexture(0, gDevicePictures[type][part], 0);
        gGX.SetTexture(3, gDevicePictures[type][part], 0);
        // Without a normal map, unit 1 keeps whatever was bound before.
        if (gDeviceNormalMaps[type][part] != nullptr)
        {
            gGX.SetTexture(1, gDeviceNormalMaps[type][part], 0);
        }
        gGX.SetTexture(2, gDeviceDiffuse[type][part], 0);
        gGX.SetTexture(4, gDeviceOutlines[type][part], 0);
    }
}
} // namespace

void RenderMesh::DrawObstacleSection(GO_Mesh* owner, int32_t pass)
{
    // The buffers are prepared before the material count is read, and an empty mesh stops here
    // because pass 0 reads material 0 without a further check.
    if (owner == nullptr || !PrepareMainBuffers() || m_pMeshData->mMaterialCount < 1)
    {
        return;
    }
    if (pass == 0)
    {
        const MeshSubset& subset = m_pMeshData->Materials()[0].mSubset;
        gGX.DrawPrimitive(5, 0, 0, static_cast<uint32_t>(subset.mIndexCount), static_cast<uint32_t>(subset.mIndexStart),
                          static_cast<uint32_t>(subset.mPrimitiveCount), nullptr);
        return;
    }
    // Any pass but 0 draws the front face, which is material 1 and so needs at least two
    // materials.
    if (m_pMeshData->mMaterialCount >= 2)
    {
        gGX.SetTexture(0, FrontTexture(owner), 0);
        DrawSubset(1);
    }
}

// Draws one material's index range out of the edge buffers instead of the main ones. The texture
// and wrap mode of unit 0 are set before the checks, so they change even when nothing is drawn,
// and they replace what the caller had bound there.
void RenderMesh::DrawEdgeStrip(int32_t materialType, int32_t material, GO_Mesh* owner)
{
    gGX.SetTexture(0, FromTable(gMaterialTextures, materialType), 0);
    WrapUnits(0);
    const MeshMaterial* subset = Material(material);
    // Owners with a device type have no strip drawn, nor does a mesh whose edge vertices are
    // absent.
    if (owner->mDeviceType >= 0 || subset == nullptr || mShadows[kMeshEdgeVertices0] == nullptr)
    {
        return;
    }
    SetZOffsets(kZero);
    SendBuffer(kMeshEdgeVertices0, static_cast<uint32_t>(mEdgeVertexCount));
    SendBuffer(kMeshEdgeIndices, static_cast<uint32_t>(mEdgeIndexCount));
    gGX.DrawPrimitive(m_pMeshData->mPrimitiveType, 0, 0, static_cast<uint32_t>(mEdgeIndexCount),
                      static_cast<uint32_t>(subset->mSubset.mIndexStart),
                      static_cast<uint32_t>(subset->mSubset.mPrimitiveCount), nullptr);
    // The edge buffers have taken the place of the main ones, and a later DrawSubset needs the
    // main ones back.
    UploadMainBuffers();
}

void RenderMesh::Render(int32_t m, int32_t meshType, GO_Mesh* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    SendObjectConstants(owner);
    if (HiddenFromDraw(m, owner))
    {
        return;
    }
    // The saved colour must be read ahead of the highlight on the next line, and is put back once
    // the grass is drawn, so the grass is highlighted too.
    const Vector4 ambient = CurrentAmbient();
    const bool lit = Highlight(owner, false);
    WrapUnits(7);
    if (!PrepareMainBuffers())
    {
        return;
    }
    const int32_t pass = MeshPass();
    Texture* front = FrontTexture(owner);
    // Only the first two materials have a part in these passes: a mesh with five is walked for
    // indices 0 and 1, and one with a single material never reaches the picture quad.
    const int32_t materials = m_pMeshData->mMaterialCount < 2 ? m_pMeshData->mMaterialCount : 2;
    for (int32_t i = 0; i < materials; ++i)
    {
        gGX.SetTexture(0, m >= 26 && m <= 34 ? FromTable(gMaterialTextures, m) : front, 0);
        // Pass 0 draws material 0 as the edge band, pass 1 draws only material 1, and pass 2 draws
        // both as edge strips, material 1 by way of RenderPictureQuad. Material 1 in pass 0 and
        // material 0 in pass 1 fall through with nothing drawn.
        if (pass == 0 && i == 0)
        {
            RenderEdgeBand(m, owner, front);
        }
        else if (i == 1 && pass != 0)
        {
            RenderPictureQuad(m, owner, front, pass);
        }
        else if (pass == 2 && i == 0)
        {
            DrawEdgeStrip(m, 0, owner);
        }
    }
    RenderGrass(m, meshType, owner, 1.0f);
    if (lit)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, ambient);
    }
    ClearBindings();
}

void RenderMesh::SendObjectConstants(const GO_Mesh* owner)
{
    gGX.SetVertexShaderConstant(kRegPosition, owner->mPosition);
    gGX.SetPixelShaderConstant(kRegColorOffset, owner->mTexColorOffset);
}

void RenderMesh::RenderEdgeBand(int32_t m, GO_Mesh* owner, Texture* front)
{
    // The edge texture decides whether a material has a band at all; without one, no shader or
    // constant is changed.
    if (FromTable(gMaterialEdgeTextures, m) == nullptr)
    {
        return;
    }
    // A device's band is coloured by its own tint, or white when its number is past the tint
    // table. Other owners take the material's colour and the full set of band textures.
    if (owner->mPicObject >= 0)
    {
        gGX.SetPixelShaderConstant(kRegOutlineColor,
                                   owner->mPicObject < kDeviceTintCount ? gDeviceTints[owner->mPicObject] : kOne);
    }
    else
    {
        gGX.SetPixelShaderConstant(kRegOutlineColor, MaterialColour(m));
        BindEdgeBandTextures(m, owner, front);
        WrapUnits(7);
    }
    SetShader(7, 6);
    DrawEdgeStrip(m, 0, owner);
}

void RenderMesh::BindEdgeBandTextures(int32_t m, const GO_Mesh* owner, Texture* front)
{
    gGX.SetTexture(0, FromTable(gMaterialTextures, m), 0);
    gGX.SetTexture(1, FromTable(gMaterialEdgeTextures, m), 0);
    gGX.SetTexture(2, FromTable(gMaterialWeldTextures, m), 0);
    gGX.SetTexture(3, FromTable(gMaterialStudTextures, m), 0);
    if (FromTable(gMaterialNormalMaps, m) != nullptr)
    {
        gGX.SetTexture(4, FromTable(gMaterialNormalMaps, m), 0);
    }
    gGX.SetTexture(5, Neutral(owner->mTopTexture), 0);
    gGX.SetTexture(6, Neutral(owner->mTopNormalTexture), 0);
    gGX.SetTexture(7, front, 0);
    // These cases override units filled above, so they must come after them. Molten material puts
    // the lava picture over the top normal on unit 6 and sets the constant's x; the four listed
    // materials put the frame copy over the studs on unit 3 and set its w. The last case clears
    // the constant, which would otherwise carry over from the object drawn before.
    if (m == kMaterialMolten)
    {
        gGX.SetTexture(6, LavaTexture(), 0);
        gGX.SetPixelShaderConstant(kRegLava, VectorSet(1.0f, 0.0f, 0.0f, 0.0f));
    }
    else if (m == 1 || m == 4 || m == 21 || m == 23)
    {
        gGX.SetTexture(3, FrameCopy(), 0);
        gGX.SetPixelShaderConstant(kRegLava, VectorSet(0.0f, 0.0f, 0.0f, 1.0f));
    }
    else
    {
        gGX.SetPixelShaderConstant(kRegLava, kZero);
    }
}

void RenderMesh::RenderPictureQuad(int32_t m, GO_Mesh* owner, Texture* front, int32_t pass)
{
    if (owner->mPicObject < 0)
    {
        SetShader(14, 19);
        gGX.SetTexture(0, front, 0);
        // The front texture is one picture of the whole face, never a tile:
        // the face program's depth shift must not carry its coordinate round
        // to the opposite edge of the shape, which showed as a thin line
        // along the quad's side.
        ClampUnit(0);
        gGX.SetTexture(1, FromTable(gMaterialNormalMaps, m), 0);
        gGX.SetTexture(2, Neutral(owner->mMixTexture), 0);
        gGX.SetTexture(3, FromTable(gMaterialTextures, m), 0);
        gGX.SetTexture(4, Neutral(owner->mTopTexture), 0);
        gGX.SetTexture(5, Neutral(owner->mTopNormalTexture), 0);
    }
    else
    {
        SetShader(15, 23);
        BindDevicePictures(owner);
    }
    gGX.SetTexture(7, FrameCopy(), 0);
    // Pass 1 draws the quad from the main buffers, then wraps unit 0 again to undo the clamp
    // above. Pass 2 draws material 1 from the edge buffers, where DrawEdgeStrip rebinds and wraps
    // unit 0 itself.
    if (pass == 1)
    {
        gGX.SetTexture(6, m == kMaterialMolten ? LavaTexture() : gZeroHeightTexture, 0);
        gGX.SetVertexShaderConstant(kRegZOff2, kZero);
        DrawSubset(1);
        gGX.SetPixelShaderConstant(kRegZOff, kZero);
        WrapUnits(0);
    }
    else if (pass == 2)
    {
        DrawEdgeStrip(m, 1, owner);
    }
}

void RenderMesh::RenderGrass(int32_t, int32_t meshType, GO_Mesh* owner, float thickness)
{
    // Render calls this in every pass, and the checks here limit it to pass 0 and to static meshes
    // with an edge texture. A mesh of six indices or fewer is turned away because the count below
    // takes six off and must stay above zero.
    if (owner == nullptr || meshType != kMeshStatic || MeshPass() != 0 || owner->mEdgeTexture == nullptr ||
        m_pMeshData == nullptr || !HasBuffers() || m_pMeshData->mIndexCount <= 6)
    {
        return;
    }
    // The last six indices, two triangles, are left out. With 36 indices, 30 are sent and 30 / 3 =
    // 10 triangles are drawn.
    const uint32_t indices = static_cast<uint32_t>(m_pMeshData->mIndexCount - 6);
    SendBuffer(kMeshSecondVertices, static_cast<uint32_t>(m_pMeshData->mVertexCount));
    SendBuffer(kMeshIndices, indices);
    gGX.SetVertexDeclaration(5);
    gGX.SetTexture(0, owner->mEdgeTexture, 0);
    for (uint32_t unit = 0; unit < 2; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, 1);
        gGX.SetSamplerState(unit, kSamplerAddressV, 3);
    }
    gGX.SetSamplerState(2, kSamplerAddressU, 2);
    gGX.SetSamplerState(2, kSamplerAddressV, 2);
    SetShader(7, 8);
    SetZOffsets(VectorSet(thickness, 0.0f, 0.0f, 0.0f));
    gGX.DrawIndexedPrimitive(4, 0, 0, static_cast<uint32_t>(m_pMeshData->mVertexCount), 0, indices / 3);
    // The offsets stay in their registers after the draw, so they are cleared before anything else
    // uses them.
    SetZOffsets(kZero);
    ClearBindings();
}

void RenderMesh::RenderMaterial(int32_t m, int32_t, GO_Mesh* owner, float value)
{
    if (owner == nullptr || MeshPass() != 1 || owner->mHidden == 1 || m_pMeshData == nullptr || !HasBuffers() ||
        m_pMeshData->mVertexCount == 0 || m_pMeshData->mMaterialCount < 2)
    {
        return;
    }
    // Outside the editor, an owner whose single link leads to a liquid object is not drawn. With
    // two or more links it is drawn whatever they lead to.
    if (!EditorOpen() && owner->mObjects.size() == 1 && owner->mObjects[0] != nullptr &&
        owner->mObjects[0]->mObject != nullptr && owner->mObjects[0]->mObject->mMaterialType == kMaterialLiquid)
    {
        return;
    }
    const Vector4 ambient = CurrentAmbient();
    const bool lit = Highlight(owner, true);
    WrapUnits(3);
    UploadMainBuffers();
    gGX.SetVertexDeclaration(5);
    SetShader(14, 18);
    // A rod type outside the table falls back to type 0, so the lookups below stay in range.
    const int32_t rod = owner->mRodType >= 0 && owner->mRodType < kRodTypes ? owner->mRodType : 0;
    Texture* base = FromTable(gMaterialTextures, m);
    Texture* normal = FromTable(gMaterialNormalMaps, m);
    if (m == 30 && owner->mHingePart == 2)
    {
        base = gJointPartTextures[kJointHinge];
        normal = gJointPartTextures[kJointHingeNormal];
    }
    else if (m == 34)
    {
        base = gRodTextures[rod][0];
        normal = gRodTextures[rod][1];
    }
    gGX.SetTexture(2, FromTable(gMaterialHeightMaps, m), 0);
    gGX.SetTexture(0, base, 0);
    gGX.SetTexture(3, base, 0);
    gGX.SetTexture(1, normal, 0);
    SetZOffsets(VectorSet(value, 0.0f, 0.0f, 0.0f));
    DrawSubset(1);
    // The same quad is drawn a second time with the top texture on unit 3 and its normal on unit
    // 1. Units not set here keep their bindings from the first draw. Device pictures get no such
    // layer.
    if (owner->mTopTexture != nullptr && owner->mPicObject < 0)
    {
        // Unit 0 loses its texture at every draw.
        gGX.SetTexture(0, base, 0);
        gGX.SetTexture(1, Neutral(owner->mTopNormalTexture), 0);
        gGX.SetTexture(3, owner->mTopTexture, 0);
        DrawSubset(1);
    }

    // Pistons, torches, lights and rods carry two further parts in the
    // second and third vertex buffers, each with its own picture pair.
    Texture* layers[2][2] = {};
    if (m == 31)
    {
        layers[0][0] = gJointPartTextures[kJointPistonEnd];
        layers[0][1] = gJointPartTextures[kJointPistonEndNormal];
        layers[1][0] = gJointPartTextures[kJointRodEnd];
        layers[1][1] = gJointPartTextures[kJointRodEndNormal];
    }
    else if (m == 32 || m == 33)
    {
        // This relies on the order of the joint picture constants: from the base, two pictures and
        // then their two normals. The first layer takes base and base + 2, the second base + 1 and
        // base + 3.
        const int32_t first = m == 32 ? kJointTorchBase : kJointLightBase;
        layers[0][0] = gJointPartTextures[first];
        layers[0][1] = gJointPartTextures[first + 2];
        layers[1][0] = gJointPartTextures[first + 1];
        layers[1][1] = gJointPartTextures[first + 3];
    }
    else if (m == 34)
    {
        layers[0][0] = gRodTextures[rod][2];
        layers[0][1] = gRodTextures[rod][3];
        layers[1][0] = gRodTextures[rod][4];
        layers[1][1] = gRodTextures[rod][5];
    }
    if (m >= 31 && m <= 34)
    {
        if (m == 31)
        {
            // A piston numbered 2 is tinted unless it is the selected object: an ambient of (0.4,
            // 0.4, 0.2) becomes (0.4, 0.3, -0.6). Any other piston keeps the current ambient,
            // highlight included, whereas torches, lights and rods go back to the plain ambient
            // for these two parts.
            if (owner->mPistonNumber == 2.0f && !(gEditorState != nullptr && owner == gEditorState->mSelected))
            {
                gGX.SetPixelShaderConstant(kRegAmbient, VectorSet(ambient.x, ambient.y * 0.75f, ambient.z * -3.0f, ambient.w));
            }
        }
        else
        {
            gGX.SetPixelShaderConstant(kRegAmbient, ambient);
        }
        // Both buffers are drawn with the index range of material 1, so each must hold its
        // vertices in the same order and number as the main one.
        const int32_t buffers[2] = {kMeshSecondVertices, kMeshThirdVertices};
        for (int32_t layer = 0; layer < 2; ++layer)
        {
            SendBuffer(buffers[layer], static_cast<uint32_t>(m_pMeshData->mVertexCount));
            gGX.SetTexture(0, layers[layer][0], 0);
            gGX.SetTexture(3, layers[layer][0], 0);
            gGX.SetTexture(1, layers[layer][1], 0);
            DrawSubset(1);
        }
        // This takes the tint off again; a highlighted piston is restored by the common step
        // below.
        if (m == 31 && !lit)
        {
            gGX.SetPixelShaderConstant(kRegAmbient, ambient);
        }
    }
    gGX.SetVertexShaderConstant(kRegZOff2, kZero);
    if (lit)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, ambient);
    }
    ClearBindings();
}

void RenderMesh::RenderRope(GO_Mesh* owner)
{
    if (owner == nullptr || m_pMeshData == nullptr || !HasBuffers() || m_pMeshData->mMaterialCount < 2)
    {
        return;
    }
    gGX.SetPixelShaderConstant(kRegColorOffset, owner->mTexColorOffset);
    const Vector4 ambient = CurrentAmbient();
    // The selection is tested directly instead of through Highlight, so a marked rope lights up
    // whether or not the editor is open.
    const bool lit = owner->mSelectionMark != 0 || (gEditorState != nullptr && owner == gEditorState->mSelected);
    if (lit)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, kOne);
    }
    gGX.SetVertexShaderConstant(kRegZOff2, VectorSet(-0.2f, 0.0f, 0.0f, 0.0f));
    UploadMainBuffers();
    gGX.SetVertexDeclaration(5);
    SetShader(14, 22);
    // The correction is written into the owner and lasts. It also keeps the table lookups below
    // from using a negative index.
    if (owner->mRopeType < 0)
    {
        owner->mRopeType = 0;
    }
    Texture* const* diffuse = gRopeTextures;
    Texture* const* normal = gRopeNormalTextures;
    // A rope with two or more links takes the start pictures when either of its first two objects
    // has a joint strength of exactly 1, else the end pictures. A missing object counts as
    // strength 0. With fewer links the plain rope pictures stay.
    if (owner->mObjects.size() >= 2)
    {
        const auto strength = [&](size_t i) {
            const ObjectLink* link = owner->mObjects[i];
            return link != nullptr && link->mObject != nullptr ? link->mObject->mJointStrength : 0.0f;
        };
        if (strength(0) == 1.0f || strength(1) == 1.0f)
        {
            diffuse = gRopeStartTextures;
            normal = gRopeStartNormalTextures;
        }
        else
        {
            diffuse = gRopeEndTextures;
            normal = gRopeEndNormalTextures;
        }
    }
    // Picture and normal are bound only as a pair; if either is absent, units 0 and 1 keep their
    // earlier textures and the rope is still drawn.
    if (owner->mRopeType < kRopeTextureCount && diffuse[owner->mRopeType] != nullptr &&
        normal[owner->mRopeType] != nullptr)
    {
        gGX.SetTexture(0, diffuse[owner->mRopeType], 0);
        gGX.SetTexture(1, normal[owner->mRopeType], 0);
    }
    DrawSubset(1);
    gGX.SetVertexShaderConstant(kRegZOff2, kZero);
    if (lit)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, ambient);
    }
    ClearBindings();
}

// Draws the edge strip twice from the second set of edge vertices: first with the dark edge
// texture and offsets of one, then with the normal edge texture and no offset.
void RenderMesh::RenderOutline(int32_t m, int32_t, GO_Mesh* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    gGX.SetPixelShaderConstant(kRegColorOffset, owner->mTexColorOffset);
    WrapUnits(7);
    if (HiddenFromDraw(m, owner) || m == kMaterialSharp ||
        owner->mPicObject >= 0 || owner->mPathObject > 0 || mShadows[kMeshEdgeVertices1] == nullptr ||
        m_pMeshData == nullptr || m_pMeshData->mMaterialCount < 1)
    {
        return;
    }
    const Vector4 ambient = CurrentAmbient();
    const bool lit = Highlight(owner, false);
    SetShader(8, 7);
    gGX.SetPixelShaderConstant(kRegOutlineColor, MaterialColour(m));
    SendBuffer(kMeshEdgeVertices1, static_cast<uint32_t>(mEdgeVertexCount));
    SendBuffer(kMeshEdgeIndices, static_cast<uint32_t>(mEdgeIndexCount));
    gGX.SetVertexDeclaration(5);
    Texture* base = FromTable(gMaterialTextures, m);
    Texture* front = FrontTexture(owner);
    // Run before each of the two draws, because a draw drops the texture of unit 0. Unit 1 is left
    // to the caller, as it is what differs between them.
    const auto bindCommon = [&]() {
        gGX.SetTexture(0, base, 0);
        gGX.SetTexture(2, FromTable(gMaterialNormalMaps, m), 0);
        gGX.SetTexture(3, Neutral(owner->mTopTexture), 0);
        gGX.SetTexture(4, Neutral(owner->mTopNormalTexture), 0);
        gGX.SetTexture(5, front, 0);
    };
    const MeshSubset& subset = m_pMeshData->Materials()[0].mSubset;
    const auto draw = [&]() {
        gGX.DrawPrimitive(m_pMeshData->mPrimitiveType, 0, 0, static_cast<uint32_t>(mEdgeIndexCount),
                          static_cast<uint32_t>(subset.mIndexStart), static_cast<uint32_t>(subset.mPrimitiveCount),
                          nullptr);
    };
    bindCommon();
    gGX.SetTexture(1, FromTable(gMaterialDarkEdgeTextures, m), 0);
    if (gShaderPipe != nullptr && gShaderPipe->GetCamera() != nullptr)
    {
        gGX.SetVertexShaderConstant(kRegCameraPosition, gShaderPipe->GetCamera()->mPosition);
    }
    SetZOffsets(kOne);
    gGX.SetVertexShaderConstant(kRegPosition, owner->mPosition);
    draw();

    bindCommon();
    gGX.SetTexture(1, FromTable(gMaterialEdgeTextures, m), 0);
    SetZOffsets(kZero);
    if (m == kMaterialMolten)
    {
        gGX.SetTexture(6, LavaTexture(), 0);
        gGX.SetPixelShaderConstant(kRegLava, kOne);
    }
    else
    {
        gGX.SetTexture(6, gZeroHeightTexture, 0);
        gGX.SetPixelShaderConstant(kRegLava, kZero);
    }
    draw();
    // Puts the main buffers back in place of the edge ones, where the mesh has them.
    if (HasBuffers())
    {
        UploadMainBuffers();
    }
    if (lit)
    {
        gGX.SetPixelShaderConstant(kRegAmbient, ambient);
    }
    ClearBindings();
}
