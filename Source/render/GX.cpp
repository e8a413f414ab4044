/*
 * Carries out Direct3D 9 style calls (render states, sampler states, register constants, vertex
 * declarations, render targets and draws from user memory) with OpenGL. Textures and the chosen
 * declaration are recorded first and applied when a draw call runs. Shader constants are stored
 * per register, so UseProgram can send them to the program it selects. The current program, its
 * uniform locations, the constants and the render targets live in the global gShaderPipe, which
 * many methods test for null. InitSettings must run before sampler calls and streamed draws, as it
 * creates the objects they use.
 */
#include "render/GX.h"

#include "core/files/Log.h"
#include "core/math/Vector4.h"
#include "render/Render.h"
#include "render/RenderException.h"
#include "render/ShaderPipe.h"
#include "render/Texture.h"

#include <GL/glew.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

GX gGX;
// While this is nonzero, the pending flags outlive a draw, so the next draw binds the same
// textures again without new SetTexture calls.
int32_t gKeepTexturesBound = 0;

namespace
{
// Direct3D 9 blend numbers to GL factors; 0 = no such factor.
GLenum BlendFactor(uint32_t value)
{
    switch (value)
    {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 7: return GL_DST_ALPHA;
    case 8: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 12: return GL_SRC1_ALPHA;
    default: return 0xFFFFFFFFu;
    }
}

// This matches the default of BlendFactor. Zero could not mark a missing factor, because GL_ZERO
// is itself 0; SetRenderState leaves the blend function alone when it meets this value.
constexpr GLenum kNoFactor = 0xFFFFFFFFu;

// Reads and drops the GL errors an operation left behind; debug builds
// report them, so a layout or draw that GL refuses shows up in the log.
void DropGLErrors(const char* where)
{
    // glGetError hands back one recorded error at a time, so the loop runs until none is left. An
    // error left behind would be blamed on the next operation that checks.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
    {
#ifndef NDEBUG
        LogString(1, std::string("GL error ") + std::to_string(error) + " in GX::" + where);
#else
        (void)where;
#endif
    }
}

// The right edge is exclusive: left 10 and right 30 give a width of 20. An edge order the other
// way round gives a negative width, which Resolve treats as nothing to copy.
int32_t RectWidth(const GXRect& rect)
{
    return rect.right - rect.left;
}

int32_t RectHeight(const GXRect& rect)
{
    return rect.bottom - rect.top;
}

// A shader pair that cannot draw selects program 0, with which GL would
// draw undefined results: such draws are skipped.
bool ProgramCanDraw()
{
    // Without a shader pipe there is no program to rule out, so the draw may go on.
    return gShaderPipe == nullptr || gShaderPipe->mCurrentProgram != kUnusableProgram;
}

// Reads, compiles and stores one slot. A missing file and a compile failure
// leave the slot without a GL shader; loading goes on with the next slot.
void LoadShaderSlot(Shader* shader, const char* name, const char* suffix, int32_t kind)
{
    if (shader == nullptr)
    {
        return;
    }
    // The name "sky" with the suffix ".glsl.vert" becomes Shaders/sky.glsl.vert. A path longer
    // than 255 characters is cut, not written past the array.
    char path[256];
    std::snprintf(path, sizeof(path), "%s%s%s", "Shaders/", name, suffix);
    // A C string thrown while loading is taken as a missing file. The early return keeps Compile
    // from running on a slot that got no source.
    try
    {
        shader->LoadSource(path);
    }
    catch (const char*)
    {
        LogString(1, std::string("Missing shader file ") + path);
        return;
    }
    // The kind is 0 from LoadVertexShader and 1 from LoadPixelShader. A ShaderException ends here
    // with its message in the log, so it does not stop the caller's loading.
    try
    {
        shader->Compile(kind);
    }
    catch (const ShaderException& error)
    {
        std::ostringstream message;
        message << error.GetMessage();
        LogString(0, message.str());
    }
}

// A GL buffer of size bytes, made through target so that no other binding
// changes, and its CPU shadow.
uint32_t CreateShadowedBuffer(GLenum target, uint32_t size, void** shadow)
{
    // The name stays 0 when GL has not been started, which tells a buffer with only a CPU copy
    // from a real one.
    GLuint name = 0;
    // Before the window's GL start-up (level files read by tools and tests,
    // where nothing draws) a buffer is its CPU copy alone.
    if (glGenBuffers != nullptr)
    {
        glGenBuffers(1, &name);
        glBindBuffer(target, name);
        // Storage is reserved without data. UploadVertexBuffer and UploadIndexBuffer fill it later
        // and cannot enlarge it, so size must cover the largest upload.
        glBufferData(target, size, nullptr, GL_STATIC_DRAW);
        glBindBuffer(target, 0);
    }
    // The shadow comes from malloc, so its content is undefined until the caller writes it.
    // DeleteBuffer frees only the GL name, which leaves the shadow for its holder to free.
    if (shadow != nullptr)
    {
        *shadow = std::malloc(size);
    }
    return name;
}
} // namespace

void GX::LoadVertexShader(const char* name, int32_t slot)
{
    // The slot is tested before it indexes the table. A bad slot, a null name or an absent shader
    // pipe makes the call do nothing.
    if (gShaderPipe == nullptr || slot < 0 || slot >= kVertexShaderSlots || name == nullptr)
    {
        return;
    }
    LoadShaderSlot(gShaderPipe->mVertexShaders[slot], name, ".glsl.vert", 0);
}

void GX::LoadPixelShader(const char* name, int32_t slot)
{
    if (gShaderPipe == nullptr || slot < 0 || slot >= kPixelShaderSlots || name == nullptr)
    {
        return;
    }
    LoadShaderSlot(gShaderPipe->mPixelShaders[slot], name, ".glsl.frag", 1);
}

// Needs a current GL context with its functions loaded, since buffers and sampler objects are
// created at once.
void GX::InitSettings()
{
    Log(5, "gx.initsettigns1");

    std::memset(gTextureNameRegistry, 0, sizeof(gTextureNameRegistry));
    gTextureNameCursor = 0;

    const int wanted = IMG_INIT_JPG | IMG_INIT_PNG | IMG_INIT_TIF;
    // IMG_Init returns the formats that are ready, so the mask tests for all three together. If
    // even one is absent, the program ends here.
    if ((IMG_Init(wanted) & wanted) != wanted)
    {
        Log(0, "Failed to init SDL_image");
        std::exit(-1);
    }

    // These members must agree with what GL has set: SetRenderState changes one factor at a time
    // and takes the other from here.
    mBlendSource = GL_SRC_ALPHA;
    mBlendDest = GL_ONE_MINUS_SRC_ALPHA;
    glEnable(GL_BLEND);
    glBlendFunc(mBlendSource, mBlendDest);

    // The stream buffers get their sizes once, from kGXDynamicBufferBytes. ChooseDynamicBuffer
    // compares against the same table, so a size changed there takes effect in both places.
    glGenBuffers(kGXDynamicBuffers, mDynamicBuffers);
    for (int i = 0; i < kGXDynamicBuffers; ++i)
    {
        glBindBuffer(GL_ARRAY_BUFFER, mDynamicBuffers[i]);
        glBufferData(GL_ARRAY_BUFFER, kGXDynamicBufferBytes[i], nullptr, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // The element binding belongs to the vertex array object, which start-up
    // creates only after this; the buffer is filled through the copy target.
    static const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    // The six indices draw four vertices as two triangles, 0-1-2 and 0-2-3, which share the edge
    // from 0 to 2. DrawIndexedPrimitiveUP uses them in place of the caller's indices when a draw
    // has four vertices.
    glGenBuffers(1, &mQuadIndexBuffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, mQuadIndexBuffer);
    glBufferData(GL_COPY_WRITE_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STREAM_DRAW);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);

    // Each sampler object belongs to a texture unit. While bound, it overrides the wrap and filter
    // settings of the texture itself, so a unit keeps its modes when its texture changes.
    for (uint32_t& sampler : mSamplers)
    {
        glGenSamplers(1, &sampler);
    }
    Log(5, "gx.initsettigns2 - finished");
}

void GX::InitVertexDeclarations()
{
    // Each row gives the float counts of attributes 0, 1, 2 and so on, ended by -1. Row 1, {3, 2,
    // 2, -1}, means three attributes of 3, 2 and 2 floats: 7 floats, or 28 bytes, for a vertex.
    static const int32_t kLayouts[kGXDeclarations][7] = {
        {3, 2, -1},          {3, 2, 2, -1},       {3, 2, 2, -1},    {3, 2, 4, -1},
        {3, 2, 4, -1},       {3, 3, 2, 2, 4, 4, -1}, {4, 4, 4, 4, 4, 4, -1},
        {4, 4, 4, 4, -1},    {4, 4, 4, 4, -1},    {3, 3, 2, 4, 4, -1}};
    for (int id = 0; id < kGXDeclarations; ++id)
    {
        // The whole row is set to -1 first, so whatever follows the copied counts ends the layout
        // when SetVertexDeclaration walks it.
        for (int j = 0; j < kGXDeclarationElements; ++j)
        {
            mDeclarations[id][j] = -1;
        }
        for (int j = 0; j < 7 && kLayouts[id][j] != -1; ++j)
        {
            mDeclarations[id][j] = kLayouts[id][j];
        }
    }
    // A declaration's id is its row number, which lets SetVertexDeclaration index mDeclarations
    // with it directly.
    if (gShaderPipe != nullptr)
    {
        for (int id = 0; id < kGXDeclarations; ++id)
        {
            gShaderPipe->mDeclarationIds[id] = id;
        }
    }
}

// The object is made with new and GX keeps no pointer to it here, so releasing it falls to whoever
// receives it.
Texture* GX::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                           int32_t format, int32_t pool)
{
    Texture* texture = new Texture();
    texture->Create(width, height, levels, usage, format, pool);
    return texture;
}

// Sets up a texture object the caller already has, with one level. The multisample, quality,
// lockable and shared arguments have no effect, and the result is 1 in each case.
int32_t GX::CreateTextureInPlace(uint32_t width, uint32_t height, int32_t format,
                                 int32_t multisample, uint32_t quality, int32_t lockable,
                                 Texture* texture, void* shared)
{
    if (texture != nullptr)
    {
        texture->Create(width, height, 1, 0, format, -1);
    }
    return 1;
}

// Shares the GL texture name; no pixels are copied, so what is drawn into one object shows in the
// other. The width and height of target stay as they were, and deleting the shared name affects
// both objects.
Texture* GX::AliasTexture(Texture* target, Texture* source)
{
    if (target != nullptr && source != nullptr)
    {
        target->mName = source->mName;
    }
    return target;
}

// Only size and shadow matter here; the other arguments have no effect. The result is the GL name,
// or 0 before GL has been started.
uint32_t GX::CreateVertexBuffer(uint32_t size, uint32_t usage, uint32_t format, int32_t pool,
                                void** shadow, void* shared)
{
    return CreateShadowedBuffer(GL_ARRAY_BUFFER, size, shadow);
}

uint32_t GX::CreateIndexBuffer(uint32_t size, uint32_t usage, int32_t format, int32_t pool,
                               void** shadow, void* shared)
{
    // The copy target keeps the vertex array's element binding untouched.
    return CreateShadowedBuffer(GL_COPY_WRITE_BUFFER, size, shadow);
}

// Hands out the start of the CPU shadow and touches no GL state. What the caller writes there
// reaches GL only through UploadVertexBuffer or UploadIndexBuffer.
int32_t GX::LockBuffer(void* shadow, uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (data != nullptr)
    {
        *data = shadow;
    }
    return 1;
}

// Sends nothing to GL. An upload call has to follow before a draw can see what was written to the
// shadow.
int32_t GX::UnlockBuffer(void* shadow)
{
    return 1;
}

// Copies count * stride bytes to the start of the buffer: 100 vertices of 28 bytes send 2800
// bytes. The buffer stays bound, ready for SetVertexDeclaration to point the attributes at it.
// With a null shadow the binding is left alone too.
void GX::UploadVertexBuffer(int32_t ignored, const void* shadow, int32_t ignored2, uint32_t count,
                            uint32_t stride, uint32_t buffer)
{
    if (shadow == nullptr)
    {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count) * stride, shadow);
    ++mBufferUploads;
}

// Indices are 16 bits wide, hence 2 bytes for each. Unlike the vertex upload, a null shadow still
// binds the buffer and only skips the copy.
void GX::UploadIndexBuffer(const void* shadow, uint32_t count, uint32_t buffer)
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    if (shadow != nullptr)
    {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count) * 2, shadow);
        ++mBufferUploads;
    }
}

// This has to come before the draw, because SetVertexDeclaration ties the attribute pointers to
// the buffer bound at that moment.
void GX::BindVertexBuffer(uint32_t buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

// GL records this binding in the current vertex array object, and DrawIndexedPrimitive reads its
// indices from there.
void GX::BindIndexBuffer(uint32_t buffer)
{
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

// Frees the GL buffer alone; the CPU shadow made with it is a separate allocation. GL ignores the
// name 0.
void GX::DeleteBuffer(int32_t ignored, uint32_t name)
{
    GLuint buffer = name;
    glDeleteBuffers(1, &buffer);
}

// Translates one state at a time. Unknown states are ignored, and so are unlisted values of fill
// mode, depth write, blend factors and blend operations. Alpha blending and point sprites differ:
// there a value other than 1 means off.
void GX::SetRenderState(int32_t state, uint32_t value)
{
    switch (state)
    {
    case kRenderStateFillMode:
        if (value == 1)
        {
            glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
        }
        else if (value == 2)
        {
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        }
        else if (value == 3)
        {
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        }
        break;
    case kRenderStateDepthWrite:
        if (value == 1)
        {
            glDepthMask(GL_TRUE);
        }
        else if (value == 0)
        {
            glDepthMask(GL_FALSE);
        }
        break;
    case kRenderStateSourceBlend:
        if (BlendFactor(value) != kNoFactor)
        {
            // GL takes both factors in one call, so the new source factor is sent together with
            // the destination factor last stored.
            mBlendSource = static_cast<int32_t>(BlendFactor(value));
            glBlendFunc(mBlendSource, mBlendDest);
        }
        break;
    case kRenderStateDestBlend:
        if (BlendFactor(value) != kNoFactor)
        {
            mBlendDest = static_cast<int32_t>(BlendFactor(value));
            glBlendFunc(mBlendSource, mBlendDest);
        }
        break;
    case kRenderStateAlphaBlend:
        if (value == 1)
        {
            glEnable(GL_BLEND);
        }
        else
        {
            glDisable(GL_BLEND);
        }
        break;
    case kRenderStatePointSprites:
        if (value == 1)
        {
            glEnable(GL_PROGRAM_POINT_SIZE);
        }
        else
        {
            glDisable(GL_PROGRAM_POINT_SIZE);
        }
        break;
    case kRenderStatePointSizeMax:
    {
        // The value carries the bits of a float, so they are copied and not converted: 0x41800000
        // means 16.0, while a cast would give more than a billion. Zero and negative sizes are
        // dropped because GL refuses them.
        float size = 0.0f;
        std::memcpy(&size, &value, sizeof(size));
        if (size > 0.0f)
        {
            glPointSize(size);
        }
        break;
    }
    case kRenderStateBlendOp:
    case kRenderStateBlendOpAlpha:
        // Value 1 becomes add and 5 becomes maximum. Setting the colour operation sets the alpha
        // operation as well, so a different alpha operation must come second. Colour 1 and then
        // alpha 5 gives add for colour and maximum for alpha; in the reverse order both end as
        // add.
        if (value == 1 || value == 5)
        {
            const int32_t op = value == 1 ? GL_FUNC_ADD : GL_MAX;
            if (state == kRenderStateBlendOp)
            {
                mBlendOpColour = op;
            }
            mBlendOpAlpha = op;
            glBlendEquationSeparate(static_cast<GLenum>(mBlendOpColour), static_cast<GLenum>(mBlendOpAlpha));
        }
        break;
    default:
        break;
    }
}

// Both ends are included: first 0 and last 3 set four units. The second test ends the loop at the
// last existing unit, so a last of 100 costs no extra passes.
void GX::SetAddressModes(uint32_t first, uint32_t last, uint32_t mode)
{
    for (uint32_t unit = first; unit <= last && unit < kGXTextureUnits; ++unit)
    {
        SetSamplerState(unit, kSamplerAddressU, mode);
        SetSamplerState(unit, kSamplerAddressV, mode);
    }
}

// Changes the unit's sampler object and not a texture, so the mode holds for whichever texture
// BindTextureNow puts on that unit later. Types and values without a branch leave the sampler as
// it was.
void GX::SetSamplerState(uint32_t unit, int32_t type, uint32_t value)
{
    if (unit >= kGXTextureUnits)
    {
        return;
    }
    const GLuint sampler = mSamplers[unit];
    switch (type)
    {
    case kSamplerAddressU:
        if (value == 1)
        {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        }
        else if (value == 2)
        {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
        }
        else if (value == 3)
        {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        }
        break;
    case kSamplerAddressV:
        // Mirroring is not applied on V: the art is drawn for plain repeat.
        if (value == 1 || value == 2)
        {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        }
        else if (value == 3)
        {
            glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        break;
    case kSamplerMagFilter:
    case kSamplerMinFilter:
    {
        // Point, else linear (anisotropic filtering is drawn as linear).
        const GLenum filter = type == kSamplerMagFilter ? GL_TEXTURE_MAG_FILTER : GL_TEXTURE_MIN_FILTER;
        // Neither GL_NEAREST nor GL_LINEAR reads mipmaps when used for minifying, so a texture
        // with only its base level can still be sampled.
        if (value == 1)
        {
            glSamplerParameteri(sampler, filter, GL_NEAREST);
        }
        else if (value == 2 || value == 3)
        {
            glSamplerParameteri(sampler, filter, GL_LINEAR);
        }
        break;
    }
    default:
        break;
    }
}

// The texture must not be null. Its unit is still the active one on return, so both callers select
// unit 0 again afterwards.
void GX::BindTextureNow(uint32_t unit, Texture* texture)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    if (texture->mName != 0)
    {
        glBindTexture(GL_TEXTURE_2D, texture->mName);
    }
    // Sampler locations belong to the linked program. A sampler the program
    // lacks is left alone: setting "the unit number" as a location would
    // write an unrelated uniform.
    const GXProgramRecord* record = gShaderPipe != nullptr ? gShaderPipe->CurrentRecord() : nullptr;
    if (record != nullptr && unit < kSamplerUnitsPerProgram && record->mSamplerLocations[unit] >= 0)
    {
        // glUniform1i writes to the program in use, so UseProgram must already have selected the
        // one this record describes.
        glUniform1i(record->mSamplerLocations[unit], static_cast<GLint>(unit));
    }
    if (texture->mName != 0)
    {
        glBindSampler(unit, mSamplers[unit]);
    }
}

// Records the texture for its unit; ApplyTextures binds it at the next draw. A null texture is
// recorded too and empties the unit then. The pointer is kept, so a texture about to be deleted
// has to go through ForgetTexture.
void GX::SetTexture(uint32_t unit, Texture* texture, int32_t bindNow)
{
    if (unit >= kGXTextureUnits)
    {
        return;
    }
    mPendingTextures[unit] = texture;
    mPendingFlags[unit] = 1;
    // Binding at once also sets the program's sampler uniform, so it waits for a selected pixel
    // shader. The pending flag stays set, and the draw binds the texture again.
    if (bindNow != 0 && texture != nullptr && gShaderPipe != nullptr &&
        gShaderPipe->mCurrentPixelSlot >= 0)
    {
        BindTextureNow(unit, texture);
        glActiveTexture(GL_TEXTURE0);
    }
}

void GX::ApplyTextures()
{
    if (gShaderPipe == nullptr || gShaderPipe->mCurrentPixelSlot < 0)
    {
        return;
    }
    for (int unit = kGXTextureUnits - 1; unit >= 0; --unit)
    {
        // A unit without a pending flag keeps whatever GL has bound there.
        if (mPendingFlags[unit] != 1)
        {
            continue;
        }
        if (mPendingTextures[unit] == nullptr)
        {
            // A unit set to no texture is emptied, so nothing stale is sampled.
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        else
        {
            BindTextureNow(static_cast<uint32_t>(unit), mPendingTextures[unit]);
        }
        // A handled unit is not bound again until SetTexture flags it. With gKeepTexturesBound the
        // flag stays, which matters above all for unit 0: ResetTextures empties it after a draw
        // and the next ApplyTextures fills it again.
        if (gKeepTexturesBound == 0)
        {
            mPendingFlags[unit] = 0;
        }
    }
    // Later texture work (locks, uploads) happens on unit 0, never on a unit
    // whose texture a caller relies on.
    glActiveTexture(GL_TEXTURE0);
}

// Keeps ApplyTextures from reading a deleted object, so it must run before the texture's memory
// goes. A texture set on several units is dropped from each of them.
void GX::ForgetTexture(const Texture* texture)
{
    for (int unit = 0; unit < kGXTextureUnits; ++unit)
    {
        if (mPendingTextures[unit] == texture)
        {
            mPendingTextures[unit] = nullptr;
            // With its flag still set, a null entry would make the next draw unbind the unit.
            mPendingFlags[unit] = 0;
        }
    }
}

void GX::ResetTextures(int32_t ignored)
{
    // Only unit 0 loses its texture; units 1 and up keep theirs between draws.
    if (gKeepTexturesBound == 0)
    {
        // Flags that no draw has used are dropped as well, so a texture set for a skipped draw
        // does not turn up in the next one.
        for (int32_t& flag : mPendingFlags)
        {
            flag = 0;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Has two uses. An id other than -1 is only recorded; -1, which the draw calls pass, turns the
// recorded declaration into attribute pointers. Those pointers refer to the buffer bound to
// GL_ARRAY_BUFFER at that moment, so the vertex buffer must be bound first.
void GX::SetVertexDeclaration(int32_t id)
{
    if (gShaderPipe == nullptr)
    {
        return;
    }
    if (id != -1)
    {
        gShaderPipe->mCurrentDeclaration = id;
        return;
    }
    const int32_t current = gShaderPipe->mCurrentDeclaration;
    // The recorded id is checked here and not when it is stored, so an id out of range leaves the
    // earlier attribute pointers in place.
    if (current < 0 || current >= kGXDeclarations)
    {
        return;
    }
    const int32_t* layout = mDeclarations[current];
    int count = 1;
    while (count < kGXDeclarationElements && layout[count] != -1)
    {
        ++count;
    }
    // The floats are summed before any pointer is set, because each attribute needs the full
    // stride. The layout {3, 2, 4} has 9 floats: the stride is 36 bytes and the attributes start
    // at bytes 0, 12 and 20.
    int total = 0;
    for (int j = 0; j < count; ++j)
    {
        total += layout[j] > 0 ? layout[j] : 0;
    }
    // A new layout may have fewer attributes than the last. Going from row 5 with six to row 0
    // with two, attributes 2 to 5 would otherwise stay enabled and read through their old
    // pointers.
    if (current != gShaderPipe->mLastDeclaration)
    {
        for (GLuint j = 0; j < static_cast<GLuint>(kGXDeclarationElements); ++j)
        {
            glDisableVertexAttribArray(j);
        }
    }
    int offset = 0;
    for (int j = 0; j < count; ++j)
    {
        const int floats = layout[j] > 0 ? layout[j] : 0;
        glEnableVertexAttribArray(static_cast<GLuint>(j));
        // The pointers are set again even for an unchanged layout, since another vertex buffer may
        // be bound by now. The last argument is a byte offset into that buffer, passed in pointer
        // form as GL asks.
        glVertexAttribPointer(static_cast<GLuint>(j), floats, GL_FLOAT, GL_FALSE, 4 * total,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(4 * offset)));
        offset += floats;
    }
    DropGLErrors("SetVertexDeclaration");
    gShaderPipe->mLastDeclaration = current;
}

// The numbers are passed on as given, so y counts upward from the bottom edge, as GL has it.
void GX::SetViewport(const GXViewport& viewport)
{
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// The size counts vectors of four floats: 1 for a single vector, 4 for a matrix of 16 floats.
void GX::SetVertexShaderConstant(uint32_t reg, const float* values, uint32_t size)
{
    SetConstant(false, reg, values, size);
}

void GX::SetPixelShaderConstant(uint32_t reg, const float* values, uint32_t size)
{
    SetConstant(true, reg, values, size);
}

void GX::SetVertexShaderConstant(uint32_t reg, const Vector4& value)
{
    // The parts are copied in x, y, z, w order, so nothing here depends on how Vector4 lies in
    // memory.
    const float values[4] = {value.x, value.y, value.z, value.w};
    SetConstant(false, reg, values, 1);
}

void GX::SetPixelShaderConstant(uint32_t reg, const Vector4& value)
{
    const float values[4] = {value.x, value.y, value.z, value.w};
    SetConstant(true, reg, values, 1);
}

// Sends a value to the current program's uniform and stores it under its register. The value is
// stored even when no program is selected or the program lacks the uniform, which is how
// UseProgram can send it to a program chosen later.
void GX::SetConstant(bool pixel, uint32_t reg, const float* values, uint32_t size)
{
    if (gShaderPipe == nullptr || values == nullptr || reg >= kShaderRegisters)
    {
        return;
    }
    // A size of 4 or more counts as a matrix and a smaller one as a single vector, so values must
    // point to at least 16 or 4 floats.
    const uint32_t used = size >= 4 ? 4 : 1;
    const int32_t program = gShaderPipe->mCurrentProgram;
    if (program > 0)
    {
        GXProgramRecord* record = gShaderPipe->CurrentRecord();
        int32_t& location = pixel ? record->mPixelLocations[reg] : record->mVertexLocations[reg];
        const char* name = pixel ? gShaderPipe->mPixelRegisterNames[reg] : gShaderPipe->mVertexRegisterNames[reg];
        // A location is looked up at its first use and then kept in the record, which the
        // reference writes to. Each miss lowers it by one, so -1 becomes -2, until it reaches
        // kLocationGaveUp and the search ends for this register and program. A register without a
        // name is not searched for.
        if (location < 0 && location > kLocationGaveUp && name[0] != '\0')
        {
            const GLint found = glGetUniformLocation(static_cast<GLuint>(program), name);
            if (found == -1)
            {
                --location;
            }
            else
            {
                location = found;
            }
        }
        if (location >= 0)
        {
            if (used == 4)
            {
                // GL_FALSE takes the 16 floats as they lie in memory, the first four being the
                // first column.
                glUniformMatrix4fv(location, 1, GL_FALSE, values);
            }
            else
            {
                glUniform4f(location, values[0], values[1], values[2], values[3]);
            }
        }
    }
    ShaderConstant& constant = pixel ? gShaderPipe->mPixelConstants[reg] : gShaderPipe->mVertexConstants[reg];
    std::memcpy(constant.mValues, values, sizeof(float) * 4 * used);
    // A size above 0 also marks the register as set; UseProgram skips those still at 0.
    constant.mSize = static_cast<int32_t>(used);
}

// Lists the registers for which the program has a uniform, so UseProgram need not try them all. GL
// reports no location for a uniform the linked program does not use, which leaves its register
// out. With uniforms for 0, 4 and 7 the list reads 0, 4, 7, -1.
void GX::RegisterProgram(int32_t program)
{
    if (gShaderPipe == nullptr || program <= 0)
    {
        return;
    }
    GXProgramRecord& record = gShaderPipe->ProgramRecord(program);
    int vertexCount = 0;
    int pixelCount = 0;
    for (int reg = 0; reg < kShaderRegisters; ++reg)
    {
        const char* vertexName = gShaderPipe->mVertexRegisterNames[reg];
        if (vertexName[0] != '\0' && glGetUniformLocation(static_cast<GLuint>(program), vertexName) >= 0)
        {
            record.mVertexRegisters[vertexCount++] = reg;
        }
        const char* pixelName = gShaderPipe->mPixelRegisterNames[reg];
        if (pixelName[0] != '\0' && glGetUniformLocation(static_cast<GLuint>(program), pixelName) >= 0)
        {
            record.mPixelRegisters[pixelCount++] = reg;
        }
    }
    // The loops in UseProgram stop at this -1 and would run past the list without it. A list
    // naming all registers therefore takes kShaderRegisters + 1 entries.
    record.mVertexRegisters[vertexCount] = -1;
    record.mPixelRegisters[pixelCount] = -1;
    // From now on UseProgram relies on the lists and does not rebuild them, so the register names
    // must be in place before a program is first used.
    record.mRegistersKnown = true;
}

// Fills the locations BindTextureNow reads, where -1 means the program has no sampler for that
// unit. Units from count upward get -1: with a count of 2, only units 0 and 1 can receive a
// location.
void GX::LookUpSamplerLocations(int32_t program, const char* const* names, int32_t count)
{
    if (gShaderPipe == nullptr || program <= 0)
    {
        return;
    }
    GXProgramRecord& record = gShaderPipe->ProgramRecord(program);
    for (int unit = 0; unit < kSamplerUnitsPerProgram; ++unit)
    {
        record.mSamplerLocations[unit] = -1;
        if (unit >= count)
        {
            continue;
        }
        if (names == nullptr || names[unit] == nullptr)
        {
            record.mSamplerLocations[unit] = unit;
        }
        else
        {
            record.mSamplerLocations[unit] = glGetUniformLocation(static_cast<GLuint>(program), names[unit]);
        }
    }
}

// Selects a program and brings its uniforms up to date. The program is recorded and made current
// before the constants go out, because SetConstant reads mCurrentProgram and the GL uniform calls
// write to the program in use.
void GX::UseProgram(int32_t program, int32_t vertexSlot, int32_t pixelSlot)
{
    if (gShaderPipe == nullptr)
    {
        return;
    }
    // The number is kept as given, even when GL is handed 0 instead, so ProgramCanDraw can still
    // recognise kUnusableProgram.
    gShaderPipe->mCurrentProgram = program;
    glUseProgram(program > 0 ? static_cast<GLuint>(program) : 0);
    GXProgramRecord* current = gShaderPipe->CurrentRecord();
    // The register lists are built when a program is first selected, which spares later selections
    // the many name lookups.
    if (current != nullptr && !current->mRegistersKnown)
    {
        RegisterProgram(program);
    }

    // Constants are per program in GL: send what this program uses from the
    // values last set, so a constant set earlier reaches it now. A register
    // never set is left alone: GL starts uniforms at zero already, and a
    // vector sent to a matrix uniform would only raise an error.
    const GXProgramRecord* record = current;
    if (record != nullptr && record->mRegistersKnown)
    {
        for (const int32_t* reg = record->mVertexRegisters; *reg != -1; ++reg)
        {
            const ShaderConstant& constant = gShaderPipe->mVertexConstants[*reg];
            if (constant.mSize > 0)
            {
                SetVertexShaderConstant(static_cast<uint32_t>(*reg), constant.mValues,
                                        static_cast<uint32_t>(constant.mSize));
            }
        }
        for (const int32_t* reg = record->mPixelRegisters; *reg != -1; ++reg)
        {
            const ShaderConstant& constant = gShaderPipe->mPixelConstants[*reg];
            if (constant.mSize > 0)
            {
                SetPixelShaderConstant(static_cast<uint32_t>(*reg), constant.mValues,
                                       static_cast<uint32_t>(constant.mSize));
            }
        }
    }
    // The pixel slot also governs texture binding: while it is negative, SetTexture only records
    // and ApplyTextures binds nothing.
    gShaderPipe->mCurrentPixelSlot = pixelSlot;
    gShaderPipe->mCurrentVertexSlot = vertexSlot;
}

// A texture is attached to the render framebuffer, which then receives the drawing. Null at index
// 0 sends drawing back to the window, and null at a higher index detaches that one attachment.
// mTargets keeps the pointer, because Resolve reads the texture's height from it and the blits set
// it again.
void GX::SetRenderTarget(uint32_t index, Texture* texture)
{
    if (gShaderPipe == nullptr || index >= kRenderTargetAttachments)
    {
        return;
    }
    if (texture != nullptr)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gShaderPipe->mRenderFramebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D,
                               texture->mName, 0);
        // Up to two errors from the attachment are read and dropped here, so a later check does
        // not report them as its own.
        glGetError();
        glGetError();
        gShaderPipe->mTargetNames[index] = texture->mName;
        gShaderPipe->mTargets[index] = texture;
        // The viewport is set to the whole target, so a smaller one has to be set after this call.
        glViewport(0, 0, texture->mWidth, texture->mHeight);
        static const GLenum kBuffers[kRenderTargetAttachments] = {
            GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
        // Index 2 turns on attachments 0 to 2, and index 0 turns on the first alone. Several
        // targets are therefore set in rising order, with the highest index last.
        glDrawBuffers(static_cast<GLsizei>(index + 1), kBuffers);
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        {
            std::printf("There is a problem with the FBO\n");
        }
        return;
    }
    if (index == 0)
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    else
    {
        // The window's framebuffer cannot take attachments: detach on the
        // render framebuffer and keep the current draw binding.
        GLint bound = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gShaderPipe->mRenderFramebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + index, GL_TEXTURE_2D, 0, 0);
        static const GLenum kBuffers[1] = {GL_COLOR_ATTACHMENT0};
        // The list of draw buffers belongs to the framebuffer bound at the time, so this is done
        // before the earlier binding returns. Attachment 0 alone stays enabled after a detach.
        glDrawBuffers(1, kBuffers);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
    }
    // Resolve takes a name of 0 to mean that the frame is in the window's framebuffer.
    gShaderPipe->mTargetNames[index] = 0;
    gShaderPipe->mTargets[index] = nullptr;
}

// Copies an area of the current target, or of the window when no target is recorded, into texture.
// The result is the GL error of the copy, 0 for none; an area clipped away to nothing is not
// copied and also gives 0.
int32_t GX::Resolve(uint32_t flags, const GXRect* source, Texture* texture, const GXPoint* point,
                    int32_t, int32_t, const void*, float, uint32_t, const void*)
{
    if (gShaderPipe == nullptr || texture == nullptr || texture->mName == 0)
    {
        return GL_INVALID_OPERATION;
    }
    // Bit 0 is tested before bit 1, so flags 3 read attachment 1. Flags 4 read attachment 0, yet
    // they still cause the clear at the end, since that asks only for a nonzero value.
    const uint32_t attachment = (flags & 1) != 0 ? 1 : ((flags & 2) != 0 ? 2 : 0);
    GXRect rect;
    if (source != nullptr)
    {
        rect = *source;
    }
    else
    {
        rect.right = gRender != nullptr ? static_cast<int32_t>(gRender->GetWidth()) : 0;
        rect.bottom = gRender != nullptr ? static_cast<int32_t>(gRender->GetHeight()) : 0;
    }
    const GXPoint at = point != nullptr ? *point : GXPoint{};

    const uint32_t attachedName = gShaderPipe->mTargetNames[attachment];
    const Texture* attached = gShaderPipe->mTargets[attachment];
    if (attachedName != 0)
    {
        // GL_FRAMEBUFFER binds for reading and drawing at once, so the clear at the end reaches
        // this framebuffer too.
        glBindFramebuffer(GL_FRAMEBUFFER, gShaderPipe->mRenderFramebuffer);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + attachment,
                               GL_TEXTURE_2D, attachedName, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0 + attachment);
    }
    else
    {
        // No target recorded: the frame is in the window's framebuffer.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
    }
    glBindTexture(GL_TEXTURE_2D, texture->mName);

    // A taller target is read from its top rows (GL counts rows upward).
    int32_t sourceY = rect.top;
    if (attached != nullptr && attached->mHeight > texture->mHeight)
    {
        // For a target 600 rows high and a texture of 400, the start moves up by 200, and rows 200
        // to 599 are read.
        sourceY += attached->mHeight - texture->mHeight;
    }
    // The copy stays inside both the target texture and the frame it reads.
    int32_t sourceWidth = attached != nullptr ? attached->mWidth : rect.right;
    int32_t sourceHeight = attached != nullptr ? attached->mHeight : sourceY + RectHeight(rect);
    // For the window, the render size replaces the limits guessed from the rectangle.
    if (attached == nullptr && gRender != nullptr)
    {
        sourceWidth = static_cast<int32_t>(gRender->GetWidth());
        sourceHeight = static_cast<int32_t>(gRender->GetHeight());
    }
    int32_t width = RectWidth(rect);
    int32_t height = RectHeight(rect);
    // The width becomes the smallest of the area, the room left in the texture and the room left
    // in the source. An area of 800 at left 0, a texture of 512 with at.x 100 and a source of 640
    // give the smallest of 800, 412 and 640, which is 412. The height is clipped the same way.
    width = width < texture->mWidth - at.x ? width : texture->mWidth - at.x;
    width = width < sourceWidth - rect.left ? width : sourceWidth - rect.left;
    height = height < texture->mHeight - at.y ? height : texture->mHeight - at.y;
    height = height < sourceHeight - sourceY ? height : sourceHeight - sourceY;
    GLenum error = GL_NO_ERROR;
    // Clipping goes to zero or below when the area lies outside the texture or the source, and GL
    // refuses negative sizes.
    if (width > 0 && height > 0)
    {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, rect.left, sourceY, width, height);
        error = glGetError();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    if (flags != 0)
    {
        ClearColourToTransparent();
    }
    return static_cast<int32_t>(error);
}

// The clear colour is shared by the whole GL context, so it is read first and put back, and other
// clears keep theirs. The clear acts on the framebuffer bound for drawing and leaves depth alone.
void ClearColourToTransparent()
{
    GLfloat previous[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

namespace
{
// Source and target go on separate framebuffers because a blit reads from one binding and draws to
// the other. The callers have checked gShaderPipe and both textures before this.
void AttachBlitPair(const Texture* source, const Texture* target)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gShaderPipe->mFramebuffers[kFramebufferBlitDraw]);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->mName, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gShaderPipe->mFramebuffers[kFramebufferBlitRead]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->mName, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
}

// Acts on whatever framebuffer is bound for reading, so it must follow AttachBlitPair with no
// other read binding in between.
void DetachBlitRead()
{
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // Reads of the window's framebuffer must not land on the empty blit source.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}
} // namespace

// Copies an area to the same place in target, without scaling. A null rect means the full size of
// the target and not of the source.
void GX::BlitTexture(Texture* source, Texture* target, const GXRect* rect)
{
    if (gShaderPipe == nullptr || source == nullptr || target == nullptr)
    {
        return;
    }
    AttachBlitPair(source, target);
    const GXRect area = rect != nullptr ? *rect : GXRect{0, 0, target->mWidth, target->mHeight};
    glBlitFramebuffer(area.left, area.top, area.right, area.bottom, area.left, area.top, area.right,
                      area.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    DetachBlitRead();
    // The blit left its own framebuffer bound for drawing. Setting the recorded target again
    // returns drawing to it, or to the window if none is recorded. With a texture recorded, this
    // also resets the viewport to its full size and leaves only attachment 0 enabled.
    SetRenderTarget(0, gShaderPipe->mTargets[0]);
}

// Moves the area to the target's origin: an area from (100, 50) to (300, 150) lands on (0, 0) to
// (200, 100).
void GX::BlitTextureRegion(Texture* source, Texture* target, const GXRect* rect)
{
    if (gShaderPipe == nullptr || source == nullptr || target == nullptr)
    {
        return;
    }
    AttachBlitPair(source, target);
    const GXRect area = rect != nullptr ? *rect : GXRect{0, 0, target->mWidth, target->mHeight};
    glBlitFramebuffer(area.left, area.top, area.right, area.bottom, 0, 0, RectWidth(area),
                      RectHeight(area), GL_COLOR_BUFFER_BIT, GL_NEAREST);
    DetachBlitRead();
    SetRenderTarget(0, gShaderPipe->mTargets[0]);
}

// Needs only a framebuffer for reading, so the draw binding is never touched and no render target
// has to be restored. The offset counts for both sides: with (10, 20), that pixel of source lands
// on the same pixel of target, and a target 256 wide receives 246 columns.
void GX::CopyTexture(Texture* source, Texture* target, const GXPoint* offset)
{
    if (gShaderPipe == nullptr || source == nullptr || target == nullptr)
    {
        return;
    }
    const GXPoint at = offset != nullptr ? *offset : GXPoint{};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gShaderPipe->mFramebuffers[kFramebufferCopy]);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source->mName, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindTexture(GL_TEXTURE_2D, target->mName);
    // The copied area ends at the target's edge, never past it.
    const int32_t width = target->mWidth - at.x;
    const int32_t height = target->mHeight - at.y;
    if (width > 0 && height > 0)
    {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, at.x, at.y, width, height);
    }
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws from the vertex buffer already bound, without indices. Type 6 takes three vertices for
// each triangle, type 5 a strip of primitiveCount vertices, and other types a strip of twice as
// many. A primitiveCount of 4 thus draws 12, 4 or 8 vertices.
void GX::DrawPrimitive(int32_t type, int32_t ignored, int32_t ignored2, uint32_t indexCount,
                       uint32_t start, uint32_t primitiveCount, const void* indices)
{
    if (!ProgramCanDraw())
    {
        // The textures set for the draw are let go as after a real one.
        ResetTextures(0);
        return;
    }
    // Textures and attribute pointers are settled only now, from what was last set, so the order
    // of the earlier SetTexture and SetVertexDeclaration calls does not matter.
    ApplyTextures();
    SetVertexDeclaration(-1);
    const GLint first = static_cast<GLint>(start / 3u);
    if (type == 6)
    {
        glDrawArrays(GL_TRIANGLES, first, static_cast<GLsizei>(3 * primitiveCount));
    }
    else if (type == 5)
    {
        glDrawArrays(GL_TRIANGLE_STRIP, first, static_cast<GLsizei>(primitiveCount));
    }
    else
    {
        glDrawArrays(GL_TRIANGLE_STRIP, first, static_cast<GLsizei>(2 * primitiveCount));
    }
    DropGLErrors("DrawPrimitive");
    ResetTextures(0);
}

// Draws separate triangles whatever the type says, from the vertex and index buffers the caller
// has bound before.
void GX::DrawIndexedPrimitive(int32_t type, int32_t baseVertex, uint32_t minIndex,
                              uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    if (!ProgramCanDraw())
    {
        // The textures set for the draw are let go as after a real one.
        ResetTextures(0);
        return;
    }
    ApplyTextures();
    SetVertexDeclaration(-1);
    // The start is a byte offset into the index buffer, at 2 bytes an index: startIndex 30 begins
    // at byte 60.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * primitiveCount), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2));
    DropGLErrors("DrawIndexedPrimitive");
    ResetTextures(0);
}

// Picks a stream buffer by vertex count, then by size. Four vertices start at buffer 0, other
// counts below 50 at 1, below 100 at 2, below 200 at 3 and the rest at 4. A result of -1 means
// that no buffer from there on is large enough, and StreamVertices turns it down.
int32_t GX::ChooseDynamicBuffer(uint32_t vertexCount, uint32_t bytes)
{
    int32_t index = 4;
    if (vertexCount == 4)
    {
        index = 0;
    }
    else if (vertexCount < 50)
    {
        index = 1;
    }
    else if (vertexCount < 100)
    {
        index = 2;
    }
    else if (vertexCount < 200)
    {
        index = 3;
    }
    // Wider vertices than the sizes were planned for move up to a buffer
    // that holds them; beyond the largest the draw is refused.
    while (index < kGXDynamicBuffers && bytes > kGXDynamicBufferBytes[index])
    {
        ++index;
    }
    return index < kGXDynamicBuffers ? index : -1;
}

// Writes to the start of a stream buffer and leaves it bound, so SetVertexDeclaration can point at
// it. After false the caller must not draw, as the buffer still holds the vertices of an earlier
// draw.
bool GX::StreamVertices(int32_t buffer, const void* vertices, uint32_t bytes)
{
    if (buffer < 0 || vertices == nullptr)
    {
        LogString(1, "GX: user vertices do not fit a stream buffer (" + std::to_string(bytes) + " bytes)");
        return false;
    }
    glBindBuffer(GL_ARRAY_BUFFER, mDynamicBuffers[buffer]);
    // The size is not checked again here: both callers choose a buffer that holds this many bytes,
    // or pass -1.
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices);
    return true;
}

void GX::StreamIndices(const void* indices, uint32_t bytes)
{
    // The user index buffer is sized once (and grown only for a larger
    // draw), then written in place: specifying it again at every draw had
    // the driver free and take its storage each time.
    constexpr uint32_t kUserIndexStartBytes = 64 * 1024;
    // The pointer is used unchecked, so callers test gShaderPipe first. The buffer stays bound as
    // the element buffer, and the draw reads it from offset 0.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gShaderPipe->mUserIndexBuffer);
    if (bytes > gShaderPipe->mUserIndexBytes)
    {
        // With nothing reserved yet, a draw of 600 bytes reserves 65536. A later draw of 70000
        // raises that to exactly 70000, and smaller ones then reuse the storage.
        const uint32_t room = std::max(bytes, kUserIndexStartBytes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(room), nullptr, GL_STREAM_DRAW);
        gShaderPipe->mUserIndexBytes = room;
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), indices);
}

// Draws triangles from the caller's memory. Vertices and indices are copied into GL buffers before
// the draw, so the caller may reuse its memory on return. Streaming comes before
// SetVertexDeclaration, which needs the stream buffer bound.
void GX::DrawIndexedPrimitiveUP(int32_t type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t primitiveCount, const void* indices, int32_t indexFormat,
                                const void* vertices, uint32_t stride)
{
    if (!ProgramCanDraw())
    {
        // The textures set for the draw are let go as after a real one.
        ResetTextures(0);
        return;
    }
    const uint32_t bytes = vertexCount * stride;
    if (!StreamVertices(ChooseDynamicBuffer(vertexCount, bytes), vertices, bytes))
    {
        return;
    }
    // Four vertices are drawn as a quad with the fixed indices, and the caller's own are not read.
    // The corners must therefore suit the triangles 0-1-2 and 0-2-3, and primitiveCount may be at
    // most 2, since that buffer holds six indices.
    if (vertexCount == 4)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
    }
    else
    {
        if (indices == nullptr || gShaderPipe == nullptr)
        {
            return;
        }
        // Each triangle takes three indices of 2 bytes: 10 triangles send 60 bytes.
        StreamIndices(indices, 3 * primitiveCount * 2);
    }
    ApplyTextures();
    SetVertexDeclaration(-1);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(3 * primitiveCount), GL_UNSIGNED_SHORT, nullptr);
    DropGLErrors("DrawIndexedPrimitiveUP");
    ResetTextures(0);
}

// Joins the vertices in index order into one connected line, so 5 indices draw 4 segments. As in
// the triangle version, the caller's data is copied before the draw.
void GX::DrawIndexedLineStripUP(int32_t type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t indexCount, const void* indices, int32_t indexFormat,
                                const void* vertices, uint32_t stride)
{
    if (!ProgramCanDraw())
    {
        return;
    }
    if (gShaderPipe == nullptr || indices == nullptr)
    {
        return;
    }
    StreamIndices(indices, indexCount * 2);
    // Lines use the smallest stream buffer; longer strips move up as needed.
    const uint32_t bytes = vertexCount * stride;
    int32_t buffer = 0;
    while (buffer < kGXDynamicBuffers && bytes > kGXDynamicBufferBytes[buffer])
    {
        ++buffer;
    }
    // A strip too large for the last buffer is passed on as -1, which StreamVertices logs and
    // refuses.
    if (!StreamVertices(buffer < kGXDynamicBuffers ? buffer : -1, vertices, bytes))
    {
        return;
    }
    ApplyTextures();
    SetVertexDeclaration(-1);
    glDrawElements(GL_LINE_STRIP, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    DropGLErrors("DrawIndexedLineStripUP");
}

// Writes the caller's vertices into a buffer the caller names and draws them without indices. The
// earlier content from the buffer's start is overwritten, and the data must fit the storage the
// buffer already has.
void GX::DrawPrimitiveUPToBuffer(int32_t type, uint32_t count, const void* vertices,
                                 uint32_t stride, uint32_t buffer)
{
    if (!ProgramCanDraw())
    {
        // The textures set for the draw are let go as after a real one.
        ResetTextures(0);
        return;
    }
    if (buffer == 0)
    {
        return;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Bound before SetVertexDeclaration, so the attribute pointers refer to this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    ApplyTextures();
    SetVertexDeclaration(-1);
    GLint capacity = 0;
    // The size is asked of GL because the caller passes only the buffer's name, and
    // glBufferSubData refuses data that runs past the end.
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &capacity);
    // For type 1 count means points, for type 5 triangles: 20 gives 20 or 60 vertices. Other types
    // give 0, so nothing is drawn, but the textures are still let go below.
    const uint32_t vertexCount = type == 1 ? count : (type == 5 ? 3 * count : 0);
    // The product is taken in 64 bits; in 32 bits a large count could wrap to a small number and
    // pass the size check.
    const uint64_t bytes = static_cast<uint64_t>(vertexCount) * stride;
    if (vertexCount > 0 && vertices != nullptr)
    {
        if (bytes > static_cast<uint64_t>(capacity))
        {
            LogString(1, "GX: " + std::to_string(bytes) + " bytes of vertices do not fit a buffer of " +
                             std::to_string(capacity));
        }
        else
        {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
            glDrawArrays(type == 1 ? GL_POINTS : GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount));
        }
    }
    // Each attribute pointer keeps the buffer it was set with, so clearing the general binding
    // does not undo the layout.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    DropGLErrors("DrawPrimitiveUPToBuffer");
    ResetTextures(0);
}
