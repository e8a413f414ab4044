#pragma once

#include "core/math/Vector4.h"
#include "render/GXShaderState.h"

#include <cstdint>
#include <string>

class Camera;
class MaterialLibrary;
class Texture;
struct Matrix4x4;
struct Vector4;

constexpr int kVertexShaderSlots = 32;
constexpr int kPixelShaderSlots = 64;
constexpr int kMaxSamplersPerSlot = 8;
// The program of (vertex slot v, pixel slot p) sits at v * 100 + p.
constexpr int kProgramTableSize = 10000;
// Program table entries: not linked yet, and a pair that can never draw (a
// stage is missing or the link failed); any other entry is a GL program.
constexpr int32_t kProgramNotLinked = -1;
constexpr int32_t kUnusableProgram = 0;

// Slot numbers the drawing code names.
constexpr int kVertexScreen = 1;
constexpr int kVertexColor = 29;
constexpr int kVertexColorNormal = 30;
constexpr int kPixelScreen = 1;
constexpr int kPixelColor = 43;
constexpr int kPixelColorNormal = 44;
constexpr int kPixelColorNormal2 = 45;
constexpr int kPixelGround = 58;

// One GLSL source and the GL shader made from it.
class Shader
{
public:
    Shader() = default;

    // Replaces the source with the whole file (relative to the assets root);
    // a missing file throws a text.
    void LoadSource(const std::string& path);
    // kind 0 vertex, 1 pixel. Throws ShaderCompilerException when GL refuses
    // the source; the slot then keeps no GL shader.
    void Compile(int32_t kind);

    std::string mSource;
    int32_t mVertexName = -1;
    int32_t mPixelName = -1;
    int32_t mKind = 0;
};

// A pixel slot's file name and the sampler uniforms it binds to units 0, 1, ...
struct PixelShaderSlot
{
    const char* mName;
    const char* mSamplers[kMaxSamplersPerSlot];
};

// File names of the vertex slots (null = empty slot) and the pixel slots.
extern const char* const kVertexShaderSlotNames[kVertexShaderSlots];
extern const PixelShaderSlot kPixelShaderSlotTable[kPixelShaderSlots];

// A screen rectangle as it was asked for, before it is drawn: texture,
// rectangle, colour, texture rectangle and, for turned ones, the angle.
struct ScreenRectRecord
{
    float x, y, width, height;
    Texture* texture;
    Vector4 colour;
    float ua, va, ub, vb;
    float angle; // about the pivot, radians; 0 for plain rectangles
    Vector4 pivot;
    int32_t pixelShader = 0;
    int32_t vertexShader = 0;
};

// A four-cornered shape as it was asked for: window corners (w the
// per-corner value) for screen shapes, world corners for world quads; the
// per-corner values of world quads in cornerValues.
struct ScreenQuadRecord
{
    Vector4 corners[4];
    Vector4 colour;
    Texture* texture;
    Texture* second;
    float ua, va, ub, vb;
    int32_t pixelShader;
    int32_t vertexShader;
    bool world;
    Vector4 cornerValues;
};

// Sees every plain and turned screen rectangle the pipe draws; the draw
// itself goes on as usual. Tests of screen overlays read their quads here.
class ScreenRectObserver
{
public:
    virtual ~ScreenRectObserver() = default;
    virtual void OnScreenRect(const ScreenRectRecord& record) = 0;
    virtual void OnScreenQuad(const ScreenQuadRecord&) {}
};

// Fixed vertex- and pixel-shader slot tables, programs linked per slot pair on
// first use, the default states, the active camera, the shared UI textures and
// the screen and world quads. The device layer keeps its register tables,
// caches and framebuffers in the GXShaderState part of this object.
class ShaderPipe : public GXShaderState
{
public:
    ShaderPipe();

    // Loads and compiles every slot from "Shaders/" through the device layer
    // (gGX), into the running ShaderPipe; a slot whose file is missing or
    // does not compile is logged and left empty.
    void LoadShaders();

    // Makes the pair's program current, linking it on first use, and
    // re-sends the stored constants that it uses. Out-of-range slots select
    // no program. A pair with an empty stage or a failed link is logged once
    // and selects no program: draws made with it draw nothing.
    void SetShader(int32_t vertexSlot, int32_t pixelSlot);
    // Stores where a freshly linked program's samplers are, by unit.
    void LookUpSamplers(int32_t program, int32_t pixelSlot);
    // The GL program linked for the pair, kProgramNotLinked, or
    // kUnusableProgram.
    int32_t GetProgram(int32_t vertexSlot, int32_t pixelSlot) const;

    void SetDefaultStates();
    void SetHue(const Vector4& colour);
    void ResetHue();
    void SetCamera(Camera* camera) { mCamera = camera; }
    Camera* GetCamera() const { return mCamera; }
    // The per-object constants: the camera's world-view-projection and
    // camera position for this world matrix.
    void SetWorld(const Matrix4x4& world, int32_t send, float x, float y, float range);

    // Screen rectangles in window pixels (x right, y down from the top left
    // of the viewport); the texture goes on unit 0 when given.
    void DrawScreenRect(float x, float y, float width, float height, Texture* texture,
                        const Vector4& colour, float ua, float va, float ub, float vb,
                        int32_t pixelShader, int32_t vertexShader, float z);
    void DrawScreenRectUV2(float x, float y, float width, float height, Texture* texture,
                           const Vector4& colour, float ua, float va, float ub, float vb,
                           int32_t pixelShader, int32_t vertexShader, float z, float ua2,
                           float va2, float ub2, float vb2);
    void DrawScreenRectParam(float x, float y, float width, float height, Texture* texture,
                             const Vector4& colour, float ua, float va, float ub, float vb,
                             int32_t pixelShader, int32_t vertexShader, float z, float p,
                             float q);
    void DrawScreenRectWithBackground(const Vector4& background, float x, float y, float width,
                                      float height, Texture* texture, const Vector4& colour,
                                      float ua, float va, float ub, float vb,
                                      int32_t pixelShader, int32_t vertexShader, float z);
    // Blending off and nearest filtering on unit 0, left so afterwards.
    void DrawScreenRectNoBlend(float x, float y, float width, float height, Texture* texture,
                               const Vector4& colour, float ua, float va, float ub, float vb,
                               int32_t pixelShader, int32_t vertexShader, float z);
    // As DrawScreenRectNoBlend, and depth writes stay off afterwards.
    void DrawScreenRectNoDepth(float x, float y, float width, float height, Texture* texture,
                               const Vector4& colour, float ua, float va, float ub, float vb,
                               int32_t pixelShader, int32_t vertexShader, float z);
    // The rectangle turned by the angles about the pivot (pixels).
    void DrawScreenRectRotated(float x, float y, float width, float height, const Vector4& angles,
                               const Vector4& pivot, Texture* texture, const Vector4& colour,
                               float ua, float va, float ub, float vb, int32_t pixelShader,
                               int32_t vertexShader);
    void DrawScreenLine(const Vector4& p0, const Vector4& p1, const Vector4& colour,
                        Texture* texture, int32_t pixelShader, int32_t vertexShader);

    // Quads in the world, through the active camera (nothing without one).
    void DrawWorldSquare(const Vector4& centre, const Vector4& angles, float size,
                         Texture* texture, const Vector4& colour, Texture* normalTexture,
                         float ua, float va, float ub, float vb, const Vector4* cornerAlphas,
                         int32_t variant, int32_t pixelShader, int32_t vertexShader);
    void DrawWorldRect(const Vector4& centre, const Vector4& angles, float width, float height,
                       Texture* texture, const Vector4& colour, Texture* normalTexture, float ua,
                       float va, float ub, float vb, const Vector4* cornerAlphas,
                       int32_t variant, int32_t pixelShader, int32_t vertexShader);
    void DrawWorldQuad(const Vector4& c0, const Vector4& c1, const Vector4& c2,
                       const Vector4& c3, const Vector4& angles, Texture* texture,
                       const Vector4& colour, Texture* normalTexture, float ua, float va,
                       float ub, float vb, const Vector4* cornerAlphas, int32_t variant,
                       int32_t pixelShader, int32_t vertexShader);
    // The four corners of a square around the centre, projected by the camera,
    // as device x in xOut and device y in yOut; draws nothing.
    void ProjectScreenSquare(const Vector4& centre, const Vector4& ignored, float size,
                             Vector4* xOut, Vector4* yOut);

    // Viewport size for screen drawing: the active camera's, else the screen's.
    float ViewportWidth() const;
    float ViewportHeight() const;

    int32_t mScreenWidth = 0;
    int32_t mScreenHeight = 0;
    Texture* mWhiteTexture = nullptr;
    Texture* mEmptyTexture = nullptr;
    Texture* mLineTexture = nullptr;
    Texture* mSphereTexture = nullptr;
    MaterialLibrary* mMaterialLibrary = nullptr;
    Texture* mToonRamp = nullptr;
    Texture* mFrameCopy = nullptr;
    Camera* mCamera = nullptr;
    Shader* mVertexShaders[kVertexShaderSlots] = {};
    Shader* mPixelShaders[kPixelShaderSlots] = {};
    int32_t mProgramTable[kProgramTableSize];
    // Null in the game; whoever sets it sees the screen rectangles drawn.
    ScreenRectObserver* mScreenRectObserver = nullptr;

private:
    // Links the pair once; kUnusableProgram (logged) when it cannot draw.
    int32_t LinkProgram(int32_t vertexSlot, int32_t pixelSlot);
};

extern ShaderPipe* gShaderPipe;

// An arbitrary four-cornered screen shape; each corner's w is its weight,
// carried to the shaders in the colour element. The u offsets shear the top edge.
void DrawScreenQuad(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3,
                    const Vector4& tint, Texture* texture, float ua, float va, float ub, float vb,
                    int32_t pixelShader, int32_t vertexShader, float uOffset0, float uOffset1);
