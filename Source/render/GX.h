#pragma once

#include <cstdint>

class Texture;
struct Vector4;

// Rectangles are left, top, right, bottom; points x, y.
struct GXRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct GXPoint
{
    int32_t x = 0;
    int32_t y = 0;
};

struct GXViewport
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

constexpr int kGXTextureUnits = 32;
constexpr int kGXDeclarations = 10;
constexpr int kGXDeclarationElements = 10;
constexpr int kGXDynamicBuffers = 5;
constexpr uint32_t kGXDynamicBufferBytes[kGXDynamicBuffers] = {144, 1800, 3600, 7200, 14400};

// Direct3D 9 numbers the callers pass.
constexpr int32_t kRenderStateFillMode = 8;
constexpr int32_t kRenderStateDepthWrite = 14;
constexpr int32_t kRenderStateSourceBlend = 19;
constexpr int32_t kRenderStateDestBlend = 20;
constexpr int32_t kRenderStateAlphaBlend = 27;
constexpr int32_t kRenderStatePointSprites = 156;
constexpr int32_t kRenderStatePointSizeMax = 166;
constexpr int32_t kRenderStateBlendOp = 171;
// The alpha's own blend operation; the blend operation above sets both.
constexpr int32_t kRenderStateBlendOpAlpha = 209;
constexpr int32_t kSamplerAddressU = 1;
constexpr int32_t kSamplerAddressV = 2;
constexpr int32_t kSamplerMagFilter = 5;
constexpr int32_t kSamplerMinFilter = 6;
constexpr int32_t kSamplerMipFilter = 7;
constexpr int32_t kFormatA8R8G8B8 = 21;
constexpr int32_t kFormatX8R8G8B8 = 22;
constexpr int32_t kFormatD24S8 = 75;
constexpr int32_t kFormatA16B16G16R16F = 113;
constexpr int32_t kFormatIndex16 = 101;
constexpr uint32_t kLockReadOnly = 16;

// While non-zero, a bound pending texture stays pending, so it is bound again
// at every following draw (the liquid passes rely on this).
extern int32_t gKeepTexturesBound;

// The Direct3D-9-shaped device layer over OpenGL; one static object, gGX.
// Index data is 16-bit everywhere: outlines come from a pool of 20,000
// points, so no vertex index of a mesh or a user draw reaches 65,536.
class GX
{
public:
    ~GX() {}

    // Image library start-up, blend defaults, the stream buffers, the quad
    // indices and the samplers. Ends the process (status -1) after "Failed to
    // init SDL_image" when the image library does not start.
    void InitSettings();
    // Writes the ten vertex layouts and their ids in the ShaderPipe.
    void InitVertexDeclarations();

    Texture* CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                           int32_t format, int32_t pool);
    int32_t CreateTextureInPlace(uint32_t width, uint32_t height, int32_t format,
                                 int32_t multisample, uint32_t quality, int32_t lockable,
                                 Texture* texture, void* shared);
    // Gives target the GL name of source; no pixels are copied.
    Texture* AliasTexture(Texture* target, Texture* source);

    // A GL buffer of size bytes and a CPU shadow of the same size (through
    // shadow); returns the GL name. Nothing stays bound.
    uint32_t CreateVertexBuffer(uint32_t size, uint32_t usage, uint32_t format, int32_t pool,
                                void** shadow, void* shared);
    uint32_t CreateIndexBuffer(uint32_t size, uint32_t usage, int32_t format, int32_t pool,
                               void** shadow, void* shared);
    int32_t LockBuffer(void* shadow, uint32_t offset, uint32_t size, void** data, uint32_t flags);
    int32_t UnlockBuffer(void* shadow);
    // Sends count x stride bytes of the shadow; the buffer stays bound.
    void UploadVertexBuffer(int32_t ignored, const void* shadow, int32_t ignored2, uint32_t count,
                            uint32_t stride, uint32_t buffer);
    // Sends count 16-bit indices; the buffer stays bound.
    void UploadIndexBuffer(const void* shadow, uint32_t count, uint32_t buffer);
    // Binds a buffer whose GL copy is current, sending nothing.
    void BindVertexBuffer(uint32_t buffer);
    void BindIndexBuffer(uint32_t buffer);
    // How many times the two uploads above sent data (each a transfer the
    // driver records), since the start of the process.
    uint64_t BufferUploadCount() const { return mBufferUploads; }
    void DeleteBuffer(int32_t ignored, uint32_t name);

    void SetRenderState(int32_t state, uint32_t value);
    void SetSamplerState(uint32_t unit, int32_t type, uint32_t value);
    // Both address modes (1 wrap, 3 clamp) of units first to last. A pass
    // sets those of every unit it samples: what an earlier pass left there
    // would otherwise change its sampling, and the driver builds a shader
    // for every set of modes it meets.
    void SetAddressModes(uint32_t first, uint32_t last, uint32_t mode);
    // Records the texture for the unit; it is bound at the next draw.
    void SetTexture(uint32_t unit, Texture* texture, int32_t bindNow);
    void ApplyTextures();
    void ResetTextures(int32_t ignored);
    // Drops every pending binding of a texture that is being destroyed.
    void ForgetTexture(const Texture* texture);
    // An id records the layout; -1 applies it to the bound array buffer.
    void SetVertexDeclaration(int32_t id);
    void SetViewport(const GXViewport& viewport);

    // values: 4 floats (size 1) or 16 (size 4, a matrix sent as given).
    void SetVertexShaderConstant(uint32_t reg, const float* values, uint32_t size);
    void SetPixelShaderConstant(uint32_t reg, const float* values, uint32_t size);
    // One register from a vector (size 1).
    void SetVertexShaderConstant(uint32_t reg, const Vector4& value);
    void SetPixelShaderConstant(uint32_t reg, const Vector4& value);

    // Read "Shaders/<name>.glsl.vert" (or ".glsl.frag") and compile it into
    // that slot of the ShaderPipe. A missing file or a compile failure is
    // logged and leaves the slot without a GL shader.
    void LoadVertexShader(const char* name, int32_t slot);
    void LoadPixelShader(const char* name, int32_t slot);

    // The device layer's side of selecting a program, for a program that the
    // ShaderPipe has linked: RegisterProgram learns which registers it has;
    // LookUpSamplerLocations stores where its samplers for units 0.. are
    // (a null name keeps the unit's fixed location, the unit number);
    // UseProgram makes it current and re-sends its stored constants.
    void RegisterProgram(int32_t program);
    void LookUpSamplerLocations(int32_t program, const char* const* names, int32_t count);
    void UseProgram(int32_t program, int32_t vertexSlot, int32_t pixelSlot);

    void SetRenderTarget(uint32_t index, Texture* texture);
    // Copies the current target into texture; returns the GL error of the copy.
    int32_t Resolve(uint32_t flags, const GXRect* source, Texture* texture, const GXPoint* point,
                    int32_t = 0, int32_t = 0, const void* = nullptr, float = 0.0f, uint32_t = 0,
                    const void* = nullptr);
    void BlitTexture(Texture* source, Texture* target, const GXRect* rect);
    void BlitTextureRegion(Texture* source, Texture* target, const GXRect* rect);
    void CopyTexture(Texture* source, Texture* target, const GXPoint* offset);
    // Frames are cleared by direct GL calls and by Resolve.
    void Clear(uint32_t count, const GXRect* rects, uint32_t flags, uint32_t colour, float depth,
               uint32_t stencil)
    {
    }

    void DrawPrimitive(int32_t type, int32_t ignored, int32_t ignored2, uint32_t indexCount,
                       uint32_t start, uint32_t primitiveCount, const void* indices);
    // Triangles from the index buffer the caller bound: primitiveCount
    // triangles starting at index startIndex.
    void DrawIndexedPrimitive(int32_t type, int32_t baseVertex, uint32_t minIndex,
                              uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount);
    void DrawIndexedPrimitiveUP(int32_t type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t primitiveCount, const void* indices, int32_t indexFormat,
                                const void* vertices, uint32_t stride);
    void DrawIndexedLineStripUP(int32_t type, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t indexCount, const void* indices, int32_t indexFormat,
                                const void* vertices, uint32_t stride);
    void DrawPrimitiveUPToBuffer(int32_t type, uint32_t count, const void* vertices,
                                 uint32_t stride, uint32_t buffer);
    int32_t DrawPrimitiveUP(int32_t type, uint32_t count, const void* vertices, uint32_t stride)
    {
        return 0;
    }

    // Read by tests and by code that needs the stream buffers.
    uint32_t GetDynamicBuffer(int index) const { return mDynamicBuffers[index]; }
    uint32_t GetQuadIndexBuffer() const { return mQuadIndexBuffer; }
    uint32_t GetSampler(uint32_t unit) const { return unit < kGXTextureUnits ? mSamplers[unit] : 0; }
    int32_t GetPendingFlag(uint32_t unit) const { return unit < kGXTextureUnits ? mPendingFlags[unit] : 0; }
    const int32_t* GetDeclaration(int id) const { return mDeclarations[id]; }
    // The stream buffer that a user draw of this many vertices and bytes uses
    // (-1 when none is large enough).
    static int32_t ChooseDynamicBuffer(uint32_t vertexCount, uint32_t bytes);

private:
    void SetConstant(bool pixel, uint32_t reg, const float* values, uint32_t size);
    // Writes bytes into a stream buffer and leaves it bound; false when none fits.
    bool StreamVertices(int32_t buffer, const void* vertices, uint32_t bytes);
    // Writes 16-bit indices into the user index buffer and leaves it bound.
    void StreamIndices(const void* indices, uint32_t bytes);
    void BindTextureNow(uint32_t unit, Texture* texture);

    int32_t mBlendSource = 0x0302; // GL_SRC_ALPHA
    int32_t mBlendDest = 0x0303;   // GL_ONE_MINUS_SRC_ALPHA
    int32_t mBlendOpColour = 0x8006; // GL_FUNC_ADD
    int32_t mBlendOpAlpha = 0x8006;
    int32_t mDeclarations[kGXDeclarations][kGXDeclarationElements] = {
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
    int32_t mPendingFlags[kGXTextureUnits] = {};
    Texture* mPendingTextures[kGXTextureUnits] = {};
    uint32_t mDynamicBuffers[kGXDynamicBuffers] = {};
    uint32_t mQuadIndexBuffer = 0;
    uint32_t mSamplers[kGXTextureUnits] = {};
    uint64_t mBufferUploads = 0;
};

extern GX gGX;

// Clears the bound colour target to transparent black and leaves GL's clear
// colour as it was.
void ClearColourToTransparent();
