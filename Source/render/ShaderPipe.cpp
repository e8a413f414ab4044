/*
 * Turns a fixed set of GLSL files into GL programs and feeds them the constants and states that
 * drawing shares. The two name tables drive loading: LoadShaders creates the Shader objects and
 * has the device layer gGX fill the named slots. A program is linked only when SetShader first
 * meets its vertex and pixel pair, and the result, good or bad, is kept in mProgramTable. Linking
 * also ties each sampler name to a texture unit. The constructor must run before LoadShaders, and
 * LoadShaders before SetShader, because a pair whose stages are not compiled yet is recorded as
 * unusable.
 */
#include "render/ShaderPipe.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"
#include "render/Camera.h"
#include "render/FrameSettings.h"
#include "render/GX.h"
#include "render/LightManager.h"
#include "render/Render.h"
#include "render/RenderException.h"
#include "render/ResourceManager.h"

#include <GL/glew.h>

ShaderPipe* gShaderPipe = nullptr;

// The position in this list is the slot number, so entries can't be moved: the header's
// kVertexScreen = 1 and kVertexColor = 29 count on "ScreenVertex" and "ColorVertex" being there. A
// null entry holds its number free and is skipped when loading.
const char* const kVertexShaderSlotNames[kVertexShaderSlots] = {
    "DefaultVertex",
    "ScreenVertex",
    "NormalMapVertex",
    "SkinVertex",
    nullptr,
    "ParticleVertex",
    nullptr,
    "EdgeVertex",
    "EdgeTopVertex",
    "GrassVertex",
    "WaterNormalVertex",
    "GasMorphVertex",
    "RefractVertex",
    "PointParticleVertex",
    "ParrallaxVertex",
    "ParrallaxVertex2",
    "LavaMorphVertex",
    "MorphVertex",
    "PointParticleQuickVertex",
    "WaterGridHardEdgeVertex",
    "WaterGridHardInsideVertex",
    "WaterGridFluidVertex1",
    "WaterGridFluidVertex2",
    "WaterGridFluidDrawVertex",
    "WaterGridFluidFinalVertex",
    "ScreenMaskVertex",
    "ScreenMask3dVertex",
    "ParticleLiquidVertex",
    "ScreenVertexColor",
    "ColorVertex",
    "ColorNormalVertex",
    "ScreenVertexPosition",
};

// Slots 25, 43, 45 and 62 name their samplers too: a sampler is only ever set
// at a location found by name in its own program, never at a guessed one.
const PixelShaderSlot kPixelShaderSlotTable[kPixelShaderSlots] = {
    {"DefaultPixel", {"DiffTexture"}},
    {"ScreenPixel", {"DiffTexture"}},
    {nullptr, {}},
    {"ParticlePixel", {"ParticleTexture"}},
    {"FrontPolyPixel", {"DiffTexture"}},
    {"ToonOutline", {"DiffTexture"}},
    {"EdgePixel",
     {"BaseTexture", "LineTexture", "LineTextureWeld", "LineTextureWeldStud", "BaseTextureNormal",
      "BaseTextureTop", "BaseTextureNormalTop", "DiffTexture"}},
    {"EdgeTopPixel",
     {"BaseTexture", "LineTexture", "BaseTextureNormal", "BaseTextureTop", "BaseTextureNormalTop",
      "DiffTexture", "LavaTexture"}},
    {"GrassPixel", {"LineTexture"}},
    {"GrassBlackPixel", {"DiffTexture", "BGTexture"}},
    {"WaterRefractionPixel", {"BGRefract", "NormalTexture"}},
    {"WaterNormalPixel", {"DiffuseBlobTexture", "DiffuseRippleTexture", "DiffuseRippleTextureLight"}},
    {"WaterNormalPixelLight", {"DiffuseBlobTexture", "DiffuseRippleTexture", "DiffuseRippleTextureLight"}},
    {"GasPixel", {"Diffuse1"}},
    {"GasQuadPixel", {"BaseTexture"}},
    {"GasMorphPixel", {"A_SourceTexture", "B_DestTexture", "C_MixTexture"}},
    {"RefractPixel", {"RefractTexture", "BGRefract"}},
    {"PointParticlePixel", {"DiffuseTexture"}},
    {"JointPixel", {"DiffTexture", "NormTexture", "HeightTexture", "BaseTexture"}},
    {"ParrallaxPixel",
     {"DiffTexture", "BaseTextureNormal", "HeightTexture", "BASeTextureA", "BaseTextureTop",
      "BaseTextureNormalTop", "LavaTexture", "BGRefractTexture"}},
    {"LavaMorphPixel", {"SourceTexture", "DestTexture", "DestTexture2"}},
    {"MorphPixel", {"SourceTexture", "DestTexture", "DestTexture2"}},
    {"RopePixel", {"DiffTexture", "NormTexture"}},
    {"ParrallaxPixel2", {"ShapeTexture", "NormTexture", "DiffuseTexture", "BaseTexture", "OutlineTexture"}},
    {"PointParticleQuickPixel", {"DiffuseTexture"}},
    {"WaterGridHardEdgePixel", {"DiffTexture"}},
    {"WaterGridHardInsidePixel", {"DiffTexture"}},
    {"WaterGridFluidPixel1Simple",
     {"TransferPosTexture", "TransferVelTexture", "TransferInfoTexture", "PosDenseSwitchTexture",
      "VelTypeWeightHeatTexture", "HardTexture", "HardTextureVelocity", "OldHardTexture"}},
    {"WaterGridFluidPixel2Simple",
     {"TransferPosTexture", "TransferVelTexture", "TransferInfoTexture", "PosDenseSwitchTexture",
      "VelTypeWeightHeatTexture", "HardTexture"}},
    {"WaterGridFluidDrawPixel", {"OldHardTexture", "PosDenseTexture", "TextureSurroundDensity", "VelTypeTexture"}},
    {"WaterGridFluidFinalPixel", {"ATexture1", "BTexture2", "CBGRefract", "DNormalTexture", "ELavaTexture"}},
    {"WaterGridFluidFinalPixelQuick", {"BGRefract"}},
    {"CharacterPixel1", {"A_DiffTexture", "B_LightMap", "C_MatTexture", "D_SizzleTexture"}},
    // The characters' first post pass lays the picture over a second image on unit 1.
    {"CharacterPixel2", {"DiffTexture", "SecondTexture"}},
    {"CharacterPixel3", {"DiffTexture"}},
    {"CharacterPixelBlur", {"DiffTexture", "WaterTexture"}},
    {"CharacterPixelGlow", {"DiffTexture", "GlowTexture"}},
    {"ScreenMaskPixel", {"DiffTexture"}},
    {"ScreenMask3dPixel", {"DiffTexture"}},
    {"ScreenMaskInversePixel", {"DiffTexture"}},
    {"ScreenMaskInverseColorPixel", {"DiffTexture"}},
    {"ParticleLiquidPixel", {"A_MaskTexture", "B_RippleTexture", "C_BGRefract"}},
    {"CharacterPixelBlurColor", {"DiffTexture", "WaterTexture"}},
    {"ColorPixel", {"DiffTexture", "NormTexture"}},
    {"ColorNormalPixel", {"DiffTexture", "NormTexture"}},
    {"ColorNormalPixel2", {"DiffTexture", "NormTexture"}},
    {"CharacterPixelUI", {"OutlineTexture", "MainTexture"}},
    {"LogoPixel", {"DiffuseTexture", "NormalTexture"}},
    {"LogoOutlinePixel", {"DiffuseTexture"}},
    {"ScreenMask3dPixelOutline", {"DiffTexture"}},
    {"MorphUIPixel", {"SourceTexture", "DestTexture", "DestTexture2"}},
    {"MorphUI2Pixel", {"SourceTexture", "DestTexture", "DestTexture2"}},
    {"ScreenMask3dPixelShrub", {"DiffTexture"}},
    {"ButtonPixel", {"DiffuseTexture"}},
    {"ButtonOutlinePixel", {"DiffTexture"}},
    {"Screen3dPixel", {"DiffTexture"}},
    {"ScreenPixelQuick", {"DiffTexture"}},
    {"ScreenPixelFog", {"DiffTexture"}},
    {"GroundPixel", {"DiffuseTexture", "NormalTexture"}},
    {"PortalWobblePixel", {"DiffTexture"}},
    {"ScreenPixel2", {"DiffTexture"}},
    {"WaterGridFluidPixelHelper", {"TexIn"}},
    {"WaterGridFluidPixelDepth", {"DepthTexture", "MaskTexture"}},
    {"ColorPixelOutline", {"DiffTexture", "OverlayTexture"}},
};

void Shader::LoadSource(const std::string& path)
{
    // Only the text changes here. A GL shader made earlier from this object stays as it was until
    // Compile runs again.
    mSource = FileSystem::Instance()->ReadWholeFile(path, true);
}

// Needs a current GL context. The GL name is stored only after a successful compile, so on a new
// Shader a failure leaves both names at -1, the value LinkProgram takes to mean an empty stage.
void Shader::Compile(int32_t kind)
{
    mKind = kind;
    const GLuint shader = glCreateShader(kind == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const char* text = mSource.c_str();
    // With a null length array GL reads the text up to its terminating zero. GL copies it during
    // the call, so the pointer into mSource need not stay valid afterwards.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);

    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE)
    {
        char info[1024] = {};
        GLsizei length = 0;
        glGetShaderInfoLog(shader, sizeof(info), &length, info);
        // The length GL reports leaves out the terminator, so at most 1023 characters of a long
        // log are kept. A length of zero gives an empty message.
        const std::string message(info, static_cast<size_t>(length > 0 ? length : 0));
        LogString(0, message);
        // The failed shader is of no further use; deleting it keeps the GL
        // name from leaking.
        glDeleteShader(shader);
        ShaderCompilerException error;
        error.SetMessage(message);
        throw error;
    }
    // Only the name for the compiled stage is set. The other stays negative in a new Shader, so a
    // vertex shader placed in a pixel slot would be turned down at link time.
    if (kind == 0)
    {
        mVertexName = static_cast<int32_t>(shader);
    }
    else
    {
        mPixelName = static_cast<int32_t>(shader);
    }
}

// Textures are loaded only if the resource manager already exists; otherwise these pointers stay
// null. Render is used without a null check, so it has to be available by now.
ShaderPipe::ShaderPipe()
{
    Log(5, "shaderpipe1");
    if (gResourceManager != nullptr)
    {
        mWhiteTexture = gResourceManager->LoadTexture("white.png", false, 1);
        mEmptyTexture = gResourceManager->LoadTexture("empty.png", false, 1);
        mLineTexture = gResourceManager->LoadTexture("line.png", false, 1);
        mSphereTexture = gResourceManager->LoadTexture("sphere.png", false, 1);
    }

    // The register names are filled by GXShaderState. Until a caller sets a
    // tint, draws are untinted rather than black.
    for (int32_t& program : mProgramTable)
    {
        // The table has no initialiser in the class, and a zero would read as kUnusableProgram, so
        // SetShader would never try to link that pair.
        program = kProgramNotLinked;
    }
    // Pixel constant 2 is the same register that SetHue and ResetHue write.
    mPixelConstants[2] = ShaderConstant{{1.0f, 1.0f, 1.0f, 1.0f}, 1};
    mCamera = nullptr;
    Log(5, "shaderpipe2");

    const Render* render = Render::Instance();
    // This size is the fallback that ViewportWidth and ViewportHeight return while no camera is
    // set.
    mScreenWidth = static_cast<int32_t>(render->GetWidth());
    mScreenHeight = static_cast<int32_t>(render->GetHeight());
    Log(5, "shaderpipe3 - finished constructor");
}

// The Shader objects are made first because the device layer loads into the slots of the running
// pipe. Slots without a file name get an object too, with both GL names at -1, so LinkProgram
// reports them as having no compiled shader.
void ShaderPipe::LoadShaders()
{
    Log(5, "shaderpipe.loadshaders1");
    for (Shader*& shader : mVertexShaders)
    {
        // Objects from an earlier call are kept, so pointers to them stay valid.
        if (shader == nullptr)
        {
            shader = new Shader();
        }
    }
    for (Shader*& shader : mPixelShaders)
    {
        if (shader == nullptr)
        {
            shader = new Shader();
        }
    }
    for (int32_t slot = 0; slot < kVertexShaderSlots; ++slot)
    {
        if (kVertexShaderSlotNames[slot] != nullptr)
        {
            gGX.LoadVertexShader(kVertexShaderSlotNames[slot], slot);
        }
    }
    for (int32_t slot = 0; slot < kPixelShaderSlots; ++slot)
    {
        if (kPixelShaderSlotTable[slot].mName != nullptr)
        {
            gGX.LoadPixelShader(kPixelShaderSlotTable[slot].mName, slot);
        }
    }
    gGX.InitVertexDeclarations();
    if (gResourceManager != nullptr)
    {
        mToonRamp = gResourceManager->LoadTexture("Characters/cartoon.png", false, 1);
    }
    const Render* render = Render::Instance();
    // The texture takes the render size at the moment of this call.
    mFrameCopy = gGX.CreateTexture(static_cast<uint32_t>(render->GetWidth()),
                                   static_cast<uint32_t>(render->GetHeight()), 1, 0,
                                   kFormatX8R8G8B8, 0);
    Log(5, "shaderpipe.loadshaders2 - finished");
}

// A plain lookup that never links. Out-of-range slots return -1, which equals kProgramNotLinked,
// so a caller can't tell the two cases apart.
int32_t ShaderPipe::GetProgram(int32_t vertexSlot, int32_t pixelSlot) const
{
    if (vertexSlot < 0 || vertexSlot >= kVertexShaderSlots || pixelSlot < 0 ||
        pixelSlot >= kPixelShaderSlots)
    {
        return -1;
    }
    // Vertex slot 29 with pixel slot 43 is entry 2943. Pixel slots stop at 63, below the stride of
    // 100, so no two pairs share an entry, and the highest index used is 31 * 100 + 63 = 3163.
    return mProgramTable[vertexSlot * 100 + pixelSlot];
}

void ShaderPipe::SetShader(int32_t vertexSlot, int32_t pixelSlot)
{
    if (vertexSlot < 0 || vertexSlot >= kVertexShaderSlots || pixelSlot < 0 ||
        pixelSlot >= kPixelShaderSlots)
    {
        // Like an unusable pair: nothing draws until a usable pair is selected.
        gGX.UseProgram(kUnusableProgram, -1, -1);
        return;
    }
    // Held by reference so that the link result below lands in the table.
    int32_t& program = mProgramTable[vertexSlot * 100 + pixelSlot];
    // A failed link stores kUnusableProgram, not kProgramNotLinked, so a bad pair is neither
    // linked nor logged again on later calls. An entry already filled is not refreshed here when
    // one of its shaders is compiled anew.
    if (program == kProgramNotLinked)
    {
        program = LinkProgram(vertexSlot, pixelSlot);
    }
    // An unusable pair selects no program at all, so neither the program
    // selected before it nor that program's constants can draw in its place;
    // the device layer skips every draw until a usable pair is selected.
    gGX.UseProgram(program, vertexSlot, pixelSlot);
    // Reads and drops a pending GL error so that it isn't blamed on a later call.
    glGetError();
}

namespace
{
const char* SlotName(const char* name)
{
    return name != nullptr ? name : "empty";
}

// The GL log as one line.
std::string OneLine(const char* text)
{
    std::string line;
    for (const char* c = text; *c != '\0'; ++c)
    {
        const bool breakChar = *c == '\n' || *c == '\r';
        // A break at the start or after a space adds nothing, so "\r\n" becomes one space. The
        // text "a\r\nb\n" grows to "a b " here and is trimmed to "a b" below.
        if (breakChar && (line.empty() || line.back() == ' '))
        {
            continue;
        }
        line += breakChar ? ' ' : *c;
    }
    while (!line.empty() && line.back() == ' ')
    {
        line.pop_back();
    }
    return line;
}
} // namespace

// Both slots index the arrays unchecked, so the caller must have tested their range, as SetShader
// does. Returns either a linked GL program or kUnusableProgram, never kProgramNotLinked.
int32_t ShaderPipe::LinkProgram(int32_t vertexSlot, int32_t pixelSlot)
{
    const Shader* vertex = mVertexShaders[vertexSlot];
    const Shader* pixel = mPixelShaders[pixelSlot];
    std::string reason;
    int32_t program = kUnusableProgram;
    // The pointer is null if LoadShaders has not run; the name is negative if the slot has no file
    // or its shader did not compile.
    if (vertex == nullptr || vertex->mVertexName < 0)
    {
        reason = "the vertex slot has no compiled shader";
    }
    else if (pixel == nullptr || pixel->mPixelName < 0)
    {
        // GL would link a vertex stage alone and paint whatever the driver
        // likes (white on Mesa).
        reason = "the pixel slot has no compiled shader";
    }
    else
    {
        const GLuint made = glCreateProgram();
        // The shader objects are not deleted after linking, since the same compiled stage can be
        // part of many pairs.
        glAttachShader(made, static_cast<GLuint>(vertex->mVertexName));
        glAttachShader(made, static_cast<GLuint>(pixel->mPixelName));
        glLinkProgram(made);
        GLint linked = GL_FALSE;
        glGetProgramiv(made, GL_LINK_STATUS, &linked);
        // GL never gives a program the name 0, so a linked program can't be mistaken for
        // kUnusableProgram. The flag starts as GL_FALSE, so a query that writes nothing counts as
        // a failure.
        if (linked == GL_TRUE)
        {
            program = static_cast<int32_t>(made);
        }
        else
        {
            // Zeroed so that OneLine finds a terminator even if GL writes no log. The log has to
            // be read before the program is deleted.
            char info[1024] = {};
            glGetProgramInfoLog(made, sizeof(info), nullptr, info);
            glDeleteProgram(made);
            reason = "the link failed: " + OneLine(info);
        }
    }
    glGetError();
    if (program == kUnusableProgram)
    {
        LogString(1, "Shader pair of vertex slot " + std::to_string(vertexSlot) + " (" +
                         SlotName(kVertexShaderSlotNames[vertexSlot]) + ") and pixel slot " +
                         std::to_string(pixelSlot) + " (" + SlotName(kPixelShaderSlotTable[pixelSlot].mName) +
                         ") draws nothing: " + reason);
        return program;
    }
    LookUpSamplers(program, pixelSlot);
    gGX.RegisterProgram(program);
    return program;
}

void ShaderPipe::LookUpSamplers(int32_t program, int32_t pixelSlot)
{
    if (pixelSlot < 0 || pixelSlot >= kPixelShaderSlots)
    {
        return;
    }
    const PixelShaderSlot& slot = kPixelShaderSlotTable[pixelSlot];
    int32_t count = 0;
    // A sampler's place in the list is its texture unit: for "WaterRefractionPixel", "BGRefract"
    // is unit 0 and "NormalTexture" unit 1. Unused places are null and end the count. "EdgePixel"
    // fills all 8 places and has no null, so the bound is what stops the loop there.
    while (count < kMaxSamplersPerSlot && slot.mSamplers[count] != nullptr)
    {
        ++count;
    }
    // Sampler units are fixed for a program's whole life, so they are set
    // here once, in the program's own record and uniforms.
    gGX.LookUpSamplerLocations(program, slot.mSamplers, count);
    GLint linked = GL_FALSE;
    glGetProgramiv(static_cast<GLuint>(program), GL_LINK_STATUS, &linked);
    // This method is public and may be handed a program that did not link; making such a program
    // current would be a GL error.
    if (linked == GL_TRUE)
    {
        // glUniform1i acts on the current program only, so this one is selected for a moment and
        // the earlier one put back. Otherwise GL's selection would change behind the caller's
        // back.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        glUseProgram(static_cast<GLuint>(program));
        for (int32_t unit = 0; unit < count; ++unit)
        {
            const GLint location = glGetUniformLocation(static_cast<GLuint>(program), slot.mSamplers[unit]);
            // The location is -1 when the linked program has no active uniform of that name, for
            // instance because the shader never uses it. Its unit is skipped, not reused, so the
            // samplers after it keep their numbers.
            if (location >= 0)
            {
                glUniform1i(location, unit);
            }
        }
        glUseProgram(static_cast<GLuint>(previous));
    }
    glGetError();
}

// Brings the shared states back to a known start, including the blending and filtering that
// DrawScreenRectNoBlend leaves changed. Without level lights, pixel constant 1 keeps its last
// value.
void ShaderPipe::SetDefaultStates()
{
    if (const LightManager* levelLights = gFrameSettings.mLevelLights)
    {
        // The shaders take the vertical-lighting height as its reciprocal;
        // a height of 0 from a level file sends 0 rather than an infinity.
        const Vector4& vertical = levelLights->mVerticalLighting;
        // A height of 4 is sent as 0.25; the other three components pass through unchanged.
        gGX.SetPixelShaderConstant(
            1, VectorSet(vertical.x, vertical.y, vertical.z != 0.0f ? 1.0f / vertical.z : 0.0f, vertical.w));
    }
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    for (uint32_t unit = 0; unit < 8; ++unit)
    {
        gGX.SetSamplerState(unit, kSamplerMinFilter, 2);
        gGX.SetSamplerState(unit, kSamplerMagFilter, 2);
        gGX.SetSamplerState(unit, kSamplerMipFilter, 0);
    }
    // Units 3, 6 and 7 are not given an address mode here and keep the one they had.
    for (uint32_t unit : {0u, 1u, 2u, 4u})
    {
        gGX.SetSamplerState(unit, kSamplerAddressU, 1);
        gGX.SetSamplerState(unit, kSamplerAddressV, 1);
    }
    gGX.SetSamplerState(5, kSamplerAddressU, 3);
    gGX.SetSamplerState(5, kSamplerAddressV, 3);
    gGX.SetRenderState(kRenderStateSourceBlend, 5);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
    gGX.SetRenderState(7, 1);
    gGX.SetRenderState(22, 1);
    // Drops any tint left by earlier draws, so SetHue has to come after SetDefaultStates to have
    // an effect.
    ResetHue();
}

// The tint is a stored constant, not a per-draw argument: it applies to later draws until SetHue
// or ResetHue is called again.
void ShaderPipe::SetHue(const Vector4& colour)
{
    gGX.SetPixelShaderConstant(2, colour);
}

void ShaderPipe::ResetHue()
{
    gGX.SetPixelShaderConstant(2, VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
}

// Call it for each object after SetCamera and before the draw. The camera and light parts are
// independent: if either is missing, its upload is skipped and the constants sent before remain in
// force.
void ShaderPipe::SetWorld(const Matrix4x4& world, int32_t send, float x, float y, float range)
{
    if (mCamera != nullptr)
    {
        mCamera->UploadWorldViewProjection(world);
        mCamera->UploadCameraPosition(world);
    }
    if (gFrameSettings.mLights != nullptr)
    {
        // These are the frame's mLights, a separate field from the mLevelLights that
        // SetDefaultStates reads. The last four arguments are handed on untouched.
        gFrameSettings.mLights->Upload(world, send, x, y, range);
    }
}

// The camera's viewport wins over the screen size, so screen drawing is measured against the area
// the camera renders to. The value follows the camera at each call, so don't keep it across
// SetCamera.
float ShaderPipe::ViewportWidth() const
{
    return mCamera != nullptr ? static_cast<float>(mCamera->mViewportWidth) : static_cast<float>(mScreenWidth);
}

// Chooses its source by the same test as ViewportWidth, so the two match as long as the camera
// isn't changed between the calls.
float ShaderPipe::ViewportHeight() const
{
    return mCamera != nullptr ? static_cast<float>(mCamera->mViewportHeight) : static_cast<float>(mScreenHeight);
}
