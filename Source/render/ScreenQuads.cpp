// The screen and world quads of the ShaderPipe: rectangles in window pixels,
// lines, shaped quads and squares placed in the world. Every operation fills
// its own static vertices (nothing is allocated per draw), selects the
// program, tints through "g_vHue" for the draw and leaves the tint white.

#include "render/ShaderPipe.h"

#include "core/math/MathUtil.h"
#include "core/math/Matrix4x4.h"
#include "core/math/Vector4.h"
#include "render/Camera.h"
#include "render/GX.h"
#include "render/Render.h"

namespace
{
constexpr int32_t kTriangleList = 4;
constexpr int32_t kLineStrip = 3;
// The device layer draws any four-vertex user draw with its shared quad
// indices 0, 1, 2 and 0, 2, 3.
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
const uint16_t kLineIndices[2] = {0, 1};

// Position and one texture coordinate pair, drawn with vertex declaration 0.
struct RectVertex
{
    float x, y, z, u, v;
};

// Adds a second pair, s and t. Declaration 1 reads it as further texture coordinates, and
// declaration 2 is used when it carries two plain parameters.
struct RectVertex2
{
    float x, y, z, u, v, s, t;
};

// Position, texture coordinates and a colour for each vertex, drawn with declaration 3.
struct ColorVertex
{
    float x, y, z, u, v, r, g, b, a;
};

// These sizes are passed as the draw stride: 5, 7 and 9 floats of 4 bytes. A new or padded field
// would put the vertices out of step with their declaration, so change both together.
static_assert(sizeof(RectVertex) == 20);
static_assert(sizeof(RectVertex2) == 28);
static_assert(sizeof(ColorVertex) == 36);

// The three states stay set after the draw. Operations below that leave the blend factors to the
// caller therefore run with whatever was set last, which may be these.
void BlendOn()
{
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    gGX.SetRenderState(kRenderStateSourceBlend, 5);
    gGX.SetRenderState(kRenderStateDestBlend, 6);
}

// Device coordinates of a pixel rectangle; corners clockwise from the top left.
void FillRect(RectVertex (&v)[4], float x, float y, float width, float height, float ua, float va,
              float ub, float vb, float z, float viewWidth, float viewHeight)
{
    // Pixels run from the top left with y down, device coordinates from -1 to 1 with y up, hence
    // the reversed sign for y. In an 800 x 600 view, x 200, y 150, width 400 and height 300 give
    // x0 -0.5, x1 0.5, y0 0.5 and y1 -0.5. The view size must not be zero.
    const float x0 = 2.0f * x / viewWidth - 1.0f;
    const float x1 = x0 + 2.0f * width / viewWidth;
    const float y0 = 1.0f - 2.0f * y / viewHeight;
    const float y1 = y0 - 2.0f * height / viewHeight;
    v[0] = {x0, y0, z, ua, va};
    v[1] = {x1, y0, z, ub, va};
    v[2] = {x1, y1, z, ub, vb};
    v[3] = {x0, y1, z, ua, vb};
}

void FillRect2(RectVertex2 (&v)[4], const RectVertex (&base)[4], float s0, float t0, float s1,
               float t1)
{
    // The same clockwise corner order as FillRect, so both coordinate pairs of a vertex belong to
    // one corner.
    const float st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
    for (int i = 0; i < 4; ++i)
    {
        v[i] = {base[i].x, base[i].y, base[i].z, base[i].u, base[i].v, st[i][0], st[i][1]};
    }
}

// The four vertices as two triangles, tinted for this draw only.
void DrawTintedQuad(ShaderPipe* pipe, const void* vertices, uint32_t stride, const Vector4& colour)
{
    // The hue outlasts a draw, so it is set just before and put back just after; without the reset
    // the next draw that sets no hue would come out in this colour.
    pipe->SetHue(colour);
    gGX.DrawIndexedPrimitiveUP(kTriangleList, 0, 4, 2, kQuadIndices, kFormatIndex16, vertices, stride);
    pipe->ResetHue();
}

void DrawQuad(ShaderPipe* pipe, const void* vertices, uint32_t stride, int32_t declaration,
              Texture* texture, const Vector4& colour, int32_t pixelShader, int32_t vertexShader)
{
    // The program is selected before the hue is set, an order kept on the other draw paths here
    // too. A null texture leaves unit 0 alone, so the draw samples whatever was bound there
    // before.
    pipe->SetShader(vertexShader, pixelShader);
    gGX.SetVertexDeclaration(declaration);
    if (texture != nullptr)
    {
        gGX.SetTexture(0, texture, 0);
    }
    DrawTintedQuad(pipe, vertices, stride, colour);
}

// Vertices around the origin, turned by the angles and moved to the centre
// through the pipe's camera (which the caller has checked).
void DrawWorldVertices(ShaderPipe* pipe, const Vector4& centre, const Vector4& angles, const void* vertices,
                       uint32_t stride, const Vector4& colour)
{
    // The rotation stands on the left, so the shape turns about its own centre and is then moved.
    // With the factors swapped it would swing around the world origin. This works because callers
    // pass vertices relative to the centre.
    const Matrix4x4 world =
        MatrixRotationRollPitchYaw(angles.x, angles.y, angles.z) * MatrixTranslation(centre.x, centre.y, centre.z);
    // Both callers have selected their program and vertex declaration by now; this step supplies
    // the camera values and draws.
    pipe->GetCamera()->UploadWorldViewProjection(world);
    pipe->GetCamera()->UploadCameraPosition(world);
    DrawTintedQuad(pipe, vertices, stride, colour);
}
} // namespace

void ShaderPipe::DrawScreenRect(float x, float y, float width, float height, Texture* texture,
                                const Vector4& colour, float ua, float va, float ub, float vb,
                                int32_t pixelShader, int32_t vertexShader, float z)
{
    static RectVertex vertices[4];
    // The observer is told in window pixels, before the conversion to device coordinates. The 0.0f
    // and the empty vector stand where DrawScreenRectRotated reports its angle and pivot. Among
    // the screen rectangles only these two operations report; the other variants draw without a
    // call to the observer.
    if (mScreenRectObserver != nullptr)
    {
        mScreenRectObserver->OnScreenRect(
            {x, y, width, height, texture, colour, ua, va, ub, vb, 0.0f, {}, pixelShader, vertexShader});
    }
    BlendOn();
    FillRect(vertices, x, y, width, height, ua, va, ub, vb, z, ViewportWidth(), ViewportHeight());
    DrawQuad(this, vertices, sizeof(RectVertex), 0, texture, colour, pixelShader, vertexShader);
}

void ShaderPipe::DrawScreenRectUV2(float x, float y, float width, float height, Texture* texture,
                                   const Vector4& colour, float ua, float va, float ub, float vb,
                                   int32_t pixelShader, int32_t vertexShader, float z, float ua2,
                                   float va2, float ub2, float vb2)
{
    static RectVertex base[4];
    static RectVertex2 vertices[4];
    BlendOn();
    // The rectangle is worked out in the plain layout first, then widened with the second
    // coordinates, so the pixel conversion stays in FillRect alone.
    FillRect(base, x, y, width, height, ua, va, ub, vb, z, ViewportWidth(), ViewportHeight());
    FillRect2(vertices, base, ua2, va2, ub2, vb2);
    DrawQuad(this, vertices, sizeof(RectVertex2), 1, texture, colour, pixelShader, vertexShader);
}

void ShaderPipe::DrawScreenRectParam(float x, float y, float width, float height, Texture* texture,
                                     const Vector4& colour, float ua, float va, float ub, float vb,
                                     int32_t pixelShader, int32_t vertexShader, float z, float p,
                                     float q)
{
    static RectVertex base[4];
    static RectVertex2 vertices[4];
    // The caller chooses the blend factors for these passes.
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    FillRect(base, x, y, width, height, ua, va, ub, vb, z, ViewportWidth(), ViewportHeight());
    // Passing p and q for both ends gives all four corners the same pair, so interpolation keeps
    // it constant over the rectangle: p 0.25 and q 3 reach each pixel as 0.25 and 3.
    FillRect2(vertices, base, p, q, p, q);
    DrawQuad(this, vertices, sizeof(RectVertex2), 2, texture, colour, pixelShader, vertexShader);
}

void ShaderPipe::DrawScreenRectWithBackground(const Vector4& background, float x, float y,
                                              float width, float height, Texture* texture,
                                              const Vector4& colour, float ua, float va, float ub,
                                              float vb, int32_t pixelShader, int32_t vertexShader,
                                              float z)
{
    static RectVertex vertices[4];
    BlendOn();
    FillRect(vertices, x, y, width, height, ua, va, ub, vb, z, ViewportWidth(), ViewportHeight());
    // One set of vertices is drawn twice: white tinted with the background colour, then the
    // picture blended over it. The order matters, since the second draw shows the first through
    // its transparent parts. Both use the caller's programs, so these must also suit a plain white
    // texture.
    DrawQuad(this, vertices, sizeof(RectVertex), 0, mWhiteTexture, background, pixelShader, vertexShader);
    DrawQuad(this, vertices, sizeof(RectVertex), 0, texture, colour, pixelShader, vertexShader);
}

void ShaderPipe::DrawScreenRectNoBlend(float x, float y, float width, float height, Texture* texture,
                                       const Vector4& colour, float ua, float va, float ub,
                                       float vb, int32_t pixelShader, int32_t vertexShader, float z)
{
    static RectVertex vertices[4];
    // Switches blending off and leaves it off. A later draw that needs blending has to turn it on
    // itself, as BlendOn does.
    gGX.SetRenderState(kRenderStateAlphaBlend, 0);
    gGX.SetRenderState(kRenderStateSourceBlend, 2);
    gGX.SetRenderState(kRenderStateDestBlend, 2);
    // The filters belong to texture unit 0, not to this picture, and nothing here sets them back.
    // Later pictures on unit 0 are drawn with them until other code changes them.
    gGX.SetSamplerState(0, kSamplerMinFilter, 1);
    gGX.SetSamplerState(0, kSamplerMagFilter, 1);
    FillRect(vertices, x, y, width, height, ua, va, ub, vb, z, ViewportWidth(), ViewportHeight());
    DrawQuad(this, vertices, sizeof(RectVertex), 0, texture, colour, pixelShader, vertexShader);
}

void ShaderPipe::DrawScreenRectNoDepth(float x, float y, float width, float height, Texture* texture,
                                       const Vector4& colour, float ua, float va, float ub,
                                       float vb, int32_t pixelShader, int32_t vertexShader, float z)
{
    // Stops depth writes but leaves the depth test as it is. The state is still off on return, so
    // a caller that goes on to draw solid geometry must turn it on again.
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    DrawScreenRectNoBlend(x, y, width, height, texture, colour, ua, va, ub, vb, pixelShader,
                          vertexShader, z);
}

void ShaderPipe::DrawScreenRectRotated(float x, float y, float width, float height,
                                       const Vector4& angles, const Vector4& pivot,
                                       Texture* texture, const Vector4& colour, float ua,
                                       float va, float ub, float vb, int32_t pixelShader,
                                       int32_t vertexShader)
{
    static RectVertex vertices[4];
    // The observer gets the unturned rectangle along with angles.z and the pivot; turns about x
    // and y are not reported.
    if (mScreenRectObserver != nullptr)
    {
        mScreenRectObserver->OnScreenRect(
            {x, y, width, height, texture, colour, ua, va, ub, vb, angles.z, pivot, pixelShader, vertexShader});
    }
    // Blending on; the caller's blend factors stay.
    gGX.SetRenderState(kRenderStateAlphaBlend, 1);
    const float viewWidth = ViewportWidth();
    const float viewHeight = ViewportHeight();
    const Matrix4x4 rotation = MatrixRotationRollPitchYawFromVector(angles);
    // The corners stay in window pixels until after the turn. Turning device coordinates instead
    // would skew the picture wherever the view is not square, because one unit of x and one of y
    // then cover different lengths.
    const Vector4 corners[4] = {VectorSet(x, y, 0.0f, 0.0f), VectorSet(x + width, y, 0.0f, 0.0f),
                                VectorSet(x + width, y + height, 0.0f, 0.0f),
                                VectorSet(x, y + height, 0.0f, 0.0f)};
    const float uv[4][2] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
    for (int i = 0; i < 4; ++i)
    {
        // Each corner is taken relative to the pivot, turned, and moved back. With pivot (100,
        // 100) and corner (110, 100), a turn that takes offset (10, 0) to (0, 10) lands on pixel
        // (100, 110), which is -0.75, 0.633 in an 800 x 600 view. The corners start at z 0, so for
        // a turn about z alone the pivot.z terms cancel and the depth stays 0; turns about x or y
        // tilt the rectangle in depth.
        const Vector4 turned = Vector4Transform(corners[i] - pivot, rotation);
        vertices[i] = {2.0f * (pivot.x + turned.x) / viewWidth - 1.0f,
                       1.0f - 2.0f * (pivot.y + turned.y) / viewHeight, pivot.z + turned.z,
                       uv[i][0], uv[i][1]};
    }
    DrawQuad(this, vertices, sizeof(RectVertex), 0, texture, colour, pixelShader, vertexShader);
}

void ShaderPipe::DrawScreenLine(const Vector4& p0, const Vector4& p1, const Vector4& colour,
                                Texture* texture, int32_t pixelShader, int32_t vertexShader)
{
    static ColorVertex vertices[2];
    const float viewWidth = ViewportWidth();
    const float viewHeight = ViewportHeight();
    // The depth is fixed at 0, so the z of both points is ignored. The texture's u runs from 0 at
    // p0 to 1 at p1 with v at 0, which lays the top row of the picture along the line. No blend
    // state is set here, so the caller's applies.
    vertices[0] = {2.0f * p0.x / viewWidth - 1.0f, 1.0f - 2.0f * p0.y / viewHeight, 0.0f, 0.0f, 0.0f,
                   colour.x, colour.y, colour.z, colour.w};
    vertices[1] = {2.0f * p1.x / viewWidth - 1.0f, 1.0f - 2.0f * p1.y / viewHeight, 0.0f, 1.0f, 0.0f,
                   colour.x, colour.y, colour.z, colour.w};
    SetShader(vertexShader, pixelShader);
    gGX.SetVertexDeclaration(3);
    if (texture != nullptr)
    {
        gGX.SetTexture(0, texture, 0);
    }
    SetHue(colour);
    gGX.DrawIndexedLineStripUP(kLineStrip, 0, 2, 2, kLineIndices, kFormatIndex16, vertices,
                               sizeof(ColorVertex));
    ResetHue();
}

// Draws four freely placed window corners, given clockwise from the one that takes (ua, va). It
// works through gShaderPipe and does nothing while there is no pipe.
void DrawScreenQuad(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3,
                    const Vector4& tint, Texture* texture, float ua, float va, float ub, float vb,
                    int32_t pixelShader, int32_t vertexShader, float uOffset0, float uOffset1)
{
    static ColorVertex vertices[4];
    ShaderPipe* pipe = gShaderPipe;
    if (pipe == nullptr)
    {
        return;
    }
    if (pipe->mScreenRectObserver != nullptr)
    {
        // The false near the end marks corners in window pixels; DrawWorldQuad passes true there
        // for world positions. The two u offsets are not part of the report.
        pipe->mScreenRectObserver->OnScreenQuad(
            {{c0, c1, c2, c3}, tint, texture, nullptr, ua, va, ub, vb, pixelShader, vertexShader, false, {}});
    }
    const float viewWidth = pipe->ViewportWidth();
    const float viewHeight = pipe->ViewportHeight();
    const Vector4* corners[4] = {&c0, &c1, &c2, &c3};
    // The offsets move u at the first two corners only, which slants the picture. With ua 0, ub 1
    // and both offsets 0.25, the c0-c1 edge shows u from 0.25 to 1.25 while the opposite edge
    // keeps 0 to 1.
    const float uv[4][2] = {{ua + uOffset0, va}, {ub + uOffset1, va}, {ub, vb}, {ua, vb}};
    for (int i = 0; i < 4; ++i)
    {
        const float x = 2.0f * corners[i]->x / viewWidth - 1.0f;
        const float y = 1.0f - 2.0f * corners[i]->y / viewHeight;
        // The colour fields carry data rather than a tint: red and green hold the corner's device
        // position, blue is 1 and alpha is the w of the corner. Callers must therefore set w to
        // the opacity they want. The tint itself goes through the hue.
        vertices[i] = {x, y, 0.0f, uv[i][0], uv[i][1], x, y, 1.0f, corners[i]->w};
    }
    // The blend state is the caller's.
    DrawQuad(pipe, vertices, sizeof(ColorVertex), 3, texture, tint, pixelShader, vertexShader);
}

void ShaderPipe::DrawWorldQuad(const Vector4& c0, const Vector4& c1, const Vector4& c2,
                               const Vector4& c3, const Vector4& angles, Texture* texture,
                               const Vector4& colour, Texture* normalTexture, float ua, float va,
                               float ub, float vb, const Vector4* cornerAlphas, int32_t variant,
                               int32_t pixelShader, int32_t vertexShader)
{
    static ColorVertex vertices[4];
    // Checked before the observer is told, so it never hears of a quad that is not drawn.
    // DrawWorldVertices relies on this check.
    if (mCamera == nullptr)
    {
        return;
    }
    if (mScreenRectObserver != nullptr)
    {
        mScreenRectObserver->OnScreenQuad({{c0, c1, c2, c3}, colour, texture, normalTexture, ua, va, ub, vb,
                                           pixelShader, vertexShader, true,
                                           cornerAlphas != nullptr ? *cornerAlphas : kWhite});
    }
    BlendOn();
    // x comes from the c0-c1 edge, y and z from the c0-c3 edge. This is the true middle for an
    // upright rectangle: corners (2, 5), (6, 5), (6, 1) and (2, 1) give (4, 3). For a slanted
    // shape it is merely the point the quad turns about.
    const Vector4 centre = VectorSet((c0.x + c1.x) * 0.5f, (c0.y + c3.y) * 0.5f, (c0.z + c3.z) * 0.5f, 1.0f);
    const Vector4* corners[4] = {&c0, &c1, &c2, &c3};
    const float uv[4][2] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
    // The components x, y, z and w are the alphas of c0 to c3. Without them every corner is
    // opaque.
    const float alphas[4] = {cornerAlphas != nullptr ? cornerAlphas->x : 1.0f,
                             cornerAlphas != nullptr ? cornerAlphas->y : 1.0f,
                             cornerAlphas != nullptr ? cornerAlphas->z : 1.0f,
                             cornerAlphas != nullptr ? cornerAlphas->w : 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        // Corners become offsets from the centre, (-2, 2) for c0 in the example above, and the
        // world matrix adds the centre again. Their own z is dropped: the quad is flat, and any
        // tilt has to come from angles.
        vertices[i] = {corners[i]->x - centre.x, corners[i]->y - centre.y, 0.0f, uv[i][0], uv[i][1],
                       1.0f, 1.0f, 1.0f, alphas[i]};
    }

    int32_t vertexSlot = vertexShader;
    int32_t pixelSlot = pixelShader;
    // A normal texture overrides the caller's programs, because it needs ones that read unit 1.
    // Only kPixelGround is kept as the pixel program; otherwise variant 1 selects the second
    // normal program and any other value the first.
    if (normalTexture != nullptr)
    {
        vertexSlot = kVertexColorNormal;
        pixelSlot = pixelShader == kPixelGround ? kPixelGround
                    : variant == 1              ? kPixelColorNormal2
                                                : kPixelColorNormal;
    }
    SetShader(vertexSlot, pixelSlot);
    gGX.SetVertexDeclaration(3);
    if (texture != nullptr)
    {
        gGX.SetTexture(0, texture, 0);
    }
    if (normalTexture != nullptr)
    {
        gGX.SetTexture(1, normalTexture, 0);
    }
    DrawWorldVertices(this, centre, angles, vertices, sizeof(ColorVertex), colour);
    // Takes the normal texture off unit 1 so that later draws cannot pick it up. It runs even when
    // none was bound, so unit 1 holds mEmptyTexture after each completed call.
    gGX.SetTexture(1, mEmptyTexture, 0);
}

void ShaderPipe::DrawWorldRect(const Vector4& centre, const Vector4& angles, float width,
                               float height, Texture* texture, const Vector4& colour,
                               Texture* normalTexture, float ua, float va, float ub, float vb,
                               const Vector4* cornerAlphas, int32_t variant, int32_t pixelShader,
                               int32_t vertexShader)
{
    static RectVertex vertices[4];
    const float hx = width * 0.5f;
    const float hy = height * 0.5f;
    // RectVertex has no room for corner alphas, and normal textures are handled by DrawWorldQuad,
    // so either one sends the rectangle there. That path starts from the colour programs, which go
    // with its vertex layout, instead of the two passed in. It makes its own camera check and
    // observer call, so this comes before the ones below and the observer is told once.
    if (normalTexture != nullptr || cornerAlphas != nullptr)
    {
        DrawWorldQuad(VectorSet(centre.x - hx, centre.y + hy, centre.z, 1.0f),
                      VectorSet(centre.x + hx, centre.y + hy, centre.z, 1.0f),
                      VectorSet(centre.x + hx, centre.y - hy, centre.z, 1.0f),
                      VectorSet(centre.x - hx, centre.y - hy, centre.z, 1.0f), angles, texture,
                      colour, normalTexture, ua, va, ub, vb, cornerAlphas, variant, kPixelColor,
                      kVertexColor);
        return;
    }
    if (mCamera == nullptr)
    {
        return;
    }
    if (mScreenRectObserver != nullptr)
    {
        // The observer gets absolute corners clockwise from the upper left, as DrawWorldQuad
        // reports them, although the vertices below are offsets that start at the lower left. The
        // corners do not include the turn by angles.
        mScreenRectObserver->OnScreenQuad({{VectorSet(centre.x - hx, centre.y + hy, centre.z, 1.0f),
                                            VectorSet(centre.x + hx, centre.y + hy, centre.z, 1.0f),
                                            VectorSet(centre.x + hx, centre.y - hy, centre.z, 1.0f),
                                            VectorSet(centre.x - hx, centre.y - hy, centre.z, 1.0f)},
                                           colour, texture, nullptr, ua, va, ub, vb, pixelShader, vertexShader,
                                           true, kWhite});
    }
    BlendOn();
    // (ua, va) at the upper left, as on the quad path.
    vertices[0] = {-hx, -hy, 0.0f, ua, vb};
    vertices[1] = {hx, -hy, 0.0f, ub, vb};
    vertices[2] = {hx, hy, 0.0f, ub, va};
    vertices[3] = {-hx, hy, 0.0f, ua, va};
    // Done by hand instead of through DrawQuad, since the camera matrices have to be uploaded
    // between choosing the program and drawing.
    SetShader(vertexShader, pixelShader);
    gGX.SetVertexDeclaration(0);
    if (texture != nullptr)
    {
        gGX.SetTexture(0, texture, 0);
    }
    DrawWorldVertices(this, centre, angles, vertices, sizeof(RectVertex), colour);
}

void ShaderPipe::DrawWorldSquare(const Vector4& centre, const Vector4& angles, float size,
                                 Texture* texture, const Vector4& colour, Texture* normalTexture,
                                 float ua, float va, float ub, float vb,
                                 const Vector4* cornerAlphas, int32_t variant,
                                 int32_t pixelShader, int32_t vertexShader)
{
    DrawWorldRect(centre, angles, size, size, texture, colour, normalTexture, ua, va, ub, vb,
                  cornerAlphas, variant, pixelShader, vertexShader);
}

// Gives the device coordinates of a world square that faces along z: the four x values in one
// vector, the four y values in the other. An early return leaves both outputs untouched, so
// callers should set them beforehand.
void ShaderPipe::ProjectScreenSquare(const Vector4& centre, const Vector4& ignored, float size,
                                     Vector4* xOut, Vector4* yOut)
{
    if (mCamera == nullptr || xOut == nullptr || yOut == nullptr)
    {
        return;
    }
    const Render* render = Render::Instance();
    const float halfWidth = render->GetWidth() * 0.5f;
    const float halfHeight = render->GetHeight() * 0.5f;
    // Guards the divisions below while the window has no size.
    if (halfWidth <= 0.0f || halfHeight <= 0.0f)
    {
        return;
    }
    const float d = size * 0.5f;
    // The order is upper left, lower left, lower right, upper right, which is anticlockwise and so
    // differs from the clockwise quads above. Code that reads components of xOut and yOut depends
    // on it.
    const Vector4 corners[4] = {VectorSet(centre.x - d, centre.y + d, centre.z, 1.0f),
                                VectorSet(centre.x - d, centre.y - d, centre.z, 1.0f),
                                VectorSet(centre.x + d, centre.y - d, centre.z, 1.0f),
                                VectorSet(centre.x + d, centre.y + d, centre.z, 1.0f)};
    float xs[4];
    float ys[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector4 screen = mCamera->WorldToScreen(corners[i]);
        // Turns window pixels back into the -1 to 1 range, with y reversed to point up. In an 800
        // x 600 window, pixel (600, 150) gives (600 - 400) / 400 = 0.5 and -(150 - 300) / 300 =
        // 0.5.
        xs[i] = (screen.x - halfWidth) / halfWidth;
        ys[i] = -(screen.y - halfHeight) / halfHeight;
    }
    *xOut = VectorSet(xs[0], xs[1], xs[2], xs[3]);
    *yOut = VectorSet(ys[0], ys[1], ys[2], ys[3]);
}
