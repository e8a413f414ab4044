/*
 * Keeps the shader side of the device layer: which uniform name stands for which numbered constant
 * register, and what is known about each GL program. Construction fills the two name tables, one
 * for vertex and one for pixel registers, and makes the GL framebuffers and buffers if a context
 * is current. A program's record starts with its locations marked as not looked up and is reached
 * by program number, or through a cached pointer for the program in use.
 */
#include "render/GXShaderState.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>

GXProgramRecord::GXProgramRecord()
{
    for (int i = 0; i < kShaderRegisters; ++i)
    {
        mVertexLocations[i] = kLocationUnknown;
        mPixelLocations[i] = kLocationUnknown;
    }
    // Runs one entry further than the loop above, so the register arrays must hold
    // kShaderRegisters + 1 entries.
    for (int i = 0; i <= kShaderRegisters; ++i)
    {
        mVertexRegisters[i] = -1;
        mPixelRegisters[i] = -1;
    }
    for (int32_t& location : mSamplerLocations)
    {
        location = -1;
    }
}

namespace
{
// Taking the slot by array reference keeps sizeof at the full slot length. A name that is too long
// is cut and still terminated; the longest here, g_mainLightDirNotRotatated2, needs 28 characters
// with its terminator.
void SetName(char (&slot)[kRegisterNameLength], const char* name)
{
    std::snprintf(slot, sizeof(slot), "%s", name);
}
} // namespace

GXShaderState::GXShaderState()
{
    for (int i = 0; i < kVertexDeclarationCount; ++i)
    {
        mDeclarationIds[i] = i;
    }
    FillRegisterNames();

    // The framebuffers and the user index buffer are GL objects: they are
    // made when a context exists, which start-up guarantees.
    if (SDL_GL_GetCurrentContext() != nullptr)
    {
        glGenFramebuffers(1, &mRenderFramebuffer);
        glGenFramebuffers(kFurtherFramebuffers, mFramebuffers);
        glGenBuffers(1, &mUserIndexBuffer);
        glGenBuffers(1, &mSpareBuffer);
    }
}

GXProgramRecord& GXShaderState::ProgramRecord(int32_t program)
{
    GXProgramRecord& record = mPrograms[program];
    // Stamped on every call, because CurrentRecord compares this number to tell whether its cached
    // pointer still fits.
    record.mProgram = program;
    return record;
}

// Returns null while no program is in use, so callers must check. If the cached record is for
// program 3 and mCurrentProgram becomes 7, the mismatch fetches record 7, and later calls reuse
// it. The pointer outlives the call, so records must stay at their address when others are added.
GXProgramRecord* GXShaderState::CurrentRecord()
{
    if (mCurrentProgram <= 0)
    {
        return nullptr;
    }
    if (mCurrentRecord == nullptr || mCurrentRecord->mProgram != mCurrentProgram)
    {
        mCurrentRecord = &ProgramRecord(mCurrentProgram);
    }
    return mCurrentRecord;
}

void GXShaderState::FillRegisterNames()
{
    auto& v = mVertexRegisterNames;
    SetName(v[4], "g_matWorldViewProj");
    SetName(v[8], "g_matWorld");
    SetName(v[12], "g_matView");
    SetName(v[16], "g_matProjection");
    SetName(v[20], "g_cameraPosition");
    SetName(v[21], "g_mainLightDir");
    SetName(v[22], "g_mainLightDir2");
    SetName(v[23], "g_mainLightDir3");
    SetName(v[24], "g_cameraPosition");
    SetName(v[25], "g_vFog");
    SetName(v[26], "gPosition");
    SetName(v[27], "ExtrusionFactor");
    SetName(v[28], "gExtraRender2");
    SetName(v[29], "g_mainLightDirNotRotatated2");
    SetName(v[31], "g_particletime");
    SetName(v[32], "g_mainLightDirNotRotatated");
    // A matrix fills four registers, hence the step of 4: element 0 is named at register 40,
    // element 49 at 236.
    for (int i = 0; i < 50; ++i)
    {
        std::snprintf(v[40 + 4 * i], kRegisterNameLength, "%s%d%s", "mWorldMatrixArray[", i, "]");
    }
    SetName(v[54], "g_zoff2");
    SetName(v[182], "gRenderInfoVert");

    auto& p = mPixelRegisterNames;
    SetName(p[1], "gVerticalLighting");
    SetName(p[2], "g_vHue");
    SetName(p[3], "g_ambient");
    SetName(p[4], "g_mainLightColor");
    SetName(p[5], "g_mainLightColor2");
    SetName(p[6], "gTint");
    SetName(p[7], "g_glow");
    SetName(p[8], "gColorOffset");
    SetName(p[9], "gSnapRender");
    SetName(p[10], "g_TexInfo");
    // Three light vectors of the menus: the scene lights' directions, or the
    // ground's light direction and its ground light's side and strength.
    SetName(p[21], "gPixelLight0");
    SetName(p[22], "gPixelLight1");
    SetName(p[23], "gPixelLight2");
    SetName(p[24], "gCamPos");
    SetName(p[25], "g_vFogColor");
    SetName(p[27], "gMaskX");
    SetName(p[28], "gMaskY");
    SetName(p[29], "g_mainLightDirNotRotatated2");
    SetName(p[30], "g_NumLights");
    SetName(p[32], "g_mainLightDirNotRotatated");
    SetName(p[44], "g_off");
    SetName(p[49], "g_vOutlineColor2");
    SetName(p[50], "g_vOutlineColor");
    SetName(p[51], "WaterColor");
    SetName(p[52], "g_morphtime");
    SetName(p[55], "g_zoff");
    SetName(p[57], "gObjectNumber");
    SetName(p[58], "gExtraRender");
    SetName(p[59], "g_lava");
    // For k = 2 and j = 3 this names register 71 gFD2_d3 and register 139 gFD22_d3.
    for (int k = 0; k < 4; ++k)
    {
        for (int j = 0; j < 4; ++j)
        {
            std::snprintf(p[60 + 4 * k + j], kRegisterNameLength, "gFD%d_d%d", k, j);
            std::snprintf(p[128 + 4 * k + j], kRegisterNameLength, "gFD%d_d%d", 20 + k, j);
        }
    }
    SetName(p[160], "g_ColorAdd");
    SetName(p[180], "gTexInfo");
    SetName(p[181], "gRenderInfo2");
    SetName(p[182], "gRenderInfo");
    SetName(p[185], "g_vals");
    SetName(p[186], "gDirection");
    SetName(p[187], "gGlowAngle");
    SetName(p[200], "gDrawRect");
    SetName(p[201], "gAvoidRect");
    SetName(p[202], "gGravityMuls");
    SetName(p[203], "gEdgeMinus");
    SetName(p[204], "gRandom1000");
    SetName(p[210], "camoff");
    // Positions take registers 215 to 228 and colours 230 to 243, so light i has its colour 15
    // registers after its position.
    for (int i = 0; i < 14; ++i)
    {
        std::snprintf(p[215 + i], kRegisterNameLength, "%s%d%s", "g_vLightPos[", i, "]");
        std::snprintf(p[230 + i], kRegisterNameLength, "%s%d%s", "g_vLightColor[", i, "]");
    }
}
