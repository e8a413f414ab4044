// The device layer against Mesa's GL: layouts, draws, render and sampler
// states, per-draw texture binding, constants and render targets, checked by
// reading pixels back.

#include "GLTestEnv.h"

#include "core/math/Vector4.h"
#include "render/Texture.h"

#include <cstring>
#include <vector>

namespace
{
// Positions pass through as clip coordinates with w = 1, so corners from -1 to 1 span the whole
// viewport. Colour sits at location 2 because an element's place in the layout is its location;
// the texture coordinate at location 1 is fed too but not read here.
const char* const kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
out vec4 vColor;
void main() { gl_Position = vec4(aPos, 1.0); vColor = aColor; })";

const char* const kColorPixel = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; })";

// The two locations match a layout of position then texture coordinate, which is what DrawUvQuad
// sends.
const char* const kTexturedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() { gl_Position = vec4(aPos, 1.0); vUv = aUv; })";

// The field order is the vertex layout itself: three floats of position, two of texture
// coordinate, four of colour. It must agree with declaration 3, since the bytes are handed over as
// they lie in memory.
struct ColorVertex
{
    float x, y, z, u, v, r, g, b, a;
};
// Nine floats of 4 bytes. The size doubles as the stride of the draws, so padding would shift
// every vertex after the first.
static_assert(sizeof(ColorVertex) == 36);

// Five floats, 20 bytes, matching declaration 0.
struct UvVertex
{
    float x, y, z, u, v;
};

// Deliberately not the order of a quad: if they were honoured, only the triangle 0, 1, 3 would
// appear, the second triangle having no area and naming a vertex beyond the four sent.
const uint16_t kIgnoredIndices[6] = {0, 1, 3, 5, 5, 5};

// A rectangle in device coordinates through declaration 3 and the quad path.
void DrawColorQuad(float x0, float y0, float x1, float y1, float z, float r, float g, float b, float a)
{
    // The corners run round the rectangle from the lower left, so the triangles 0, 1, 2 and 0, 2,
    // 3 fill it. Another order would fold the two triangles over each other.
    const ColorVertex quad[4] = {{x0, y0, z, 0, 0, r, g, b, a},
                                 {x1, y0, z, 1, 0, r, g, b, a},
                                 {x1, y1, z, 1, 1, r, g, b, a},
                                 {x0, y1, z, 0, 1, r, g, b, a}};
    gGX.SetVertexDeclaration(3);
    // The vertex count of exactly four is what selects the quad path; the 2 after it counts
    // triangles.
    gGX.DrawIndexedPrimitiveUP(4, 0, 4, 2, kIgnoredIndices, kFormatIndex16, quad, sizeof(ColorVertex));
}

// Fills the viewport while u runs from 0 to u1 and v from 0 to v1, bottom to top. A value above 1
// leaves the texture's range and so brings the addressing mode into play: with u1 = 2, a point at
// 0.625 of the width samples u = 1.25.
void DrawUvQuad(float u1, float v1)
{
    const UvVertex quad[4] = {{-1, -1, 0, 0, 0}, {1, -1, 0, u1, 0}, {1, 1, 0, u1, v1}, {-1, 1, 0, 0, v1}};
    gGX.SetVertexDeclaration(0);
    gGX.DrawIndexedPrimitiveUP(4, 0, 4, 2, kIgnoredIndices, kFormatIndex16, quad, sizeof(UvVertex));
}

void ClearWindow(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    // Clears whichever framebuffer is bound for drawing. GL applies the depth mask to this clear,
    // so the depth part has no effect while depth writes are off.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLuint BoundTexture(uint32_t unit)
{
    GLint name = 0;
    // The binding query answers for the active unit only, hence the switch before it. Unit 0 is
    // made active again afterwards because the helpers that bind textures directly rely on it.
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    glActiveTexture(GL_TEXTURE0);
    return static_cast<GLuint>(name);
}

// A w x h lockable RGBA8 texture filled with the given texels.
Texture* MakeTexture(int w, int h, const std::vector<uint32_t>& texels)
{
    Texture* texture = gGX.CreateTexture(w, h, 1, 0, kFormatA8R8G8B8, 0);
    glBindTexture(GL_TEXTURE_2D, texture->mName);
    // The list must hold w x h texels, as GL reads that many. Its first row lands at v = 0, the
    // bottom of a quad drawn by DrawUvQuad.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // Unbound again so that a later check of unit 0 sees only what the device layer bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Bytes lie in memory as r, g, b, a, so on a little-endian machine red is the lowest byte of the
// word and alpha the highest.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
} // namespace

// The shader's second input is placed at the location of the layout's last element, so an error in
// stride, offset or location on the way there brings the wrong numbers into the colour.
TEST_F(GLTest, EveryDeclarationFeedsItsElementsToTheShader)
{
    // Each layout: position first, the last element carries (0.25, 0.75)
    // which the shader turns into the colour; middle elements hold filler.
    for (int id = 0; id < kGXDeclarations; ++id)
    {
        SCOPED_TRACE(id);
        // A layout lists the float count of each element and ends with -1; a full one is ended by
        // the array bound instead. Elements of 3, 2 and 4 floats give count 3 and total 9.
        const int32_t* layout = gGX.GetDeclaration(id);
        int count = 0;
        int total = 0;
        while (count < kGXDeclarationElements && layout[count] != -1)
        {
            total += layout[count++];
        }
        // With fewer than two elements the last one would be the position itself, or would have no
        // location at all, and the generated shader would make no sense.
        ASSERT_GE(count, 2);
        // Inputs are declared as vec4 whatever the element's size, because GL fills missing
        // components with 0, 0 and 1.
        const std::string vertex = "#version 330 core\nlayout(location = 0) in vec4 aPos;\nlayout(location = " +
                                   std::to_string(count - 1) +
                                   ") in vec4 aLast;\nout vec4 vLast;\n"
                                   "void main() { gl_Position = vec4(aPos.xyz, 1.0); vLast = aLast; }";
        const GLuint program = BuildProgram(vertex, "#version 330 core\nin vec4 vLast;\nout vec4 o;\n"
                                                    "void main() { o = vec4(vLast.x, vLast.y, 0.0, 1.0); }");
        gGX.UseProgram(static_cast<int32_t>(program), 0, 0);

        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        std::vector<float> vertices;
        for (const auto& corner : corners)
        {
            for (int j = 0; j < count; ++j)
            {
                for (int f = 0; f < layout[j]; ++f)
                {
                    // Filler would read back as about 230, far from both expected channels, so an
                    // element fetched from the wrong offset shows up.
                    float value = 0.9f;
                    if (j == 0)
                    {
                        // x and y come from the corner, z is 0, and a fourth component, where the
                        // layout has one, is 1.
                        value = f < 2 ? corner[f] : (f == 2 ? 0.0f : 1.0f);
                    }
                    else if (j == count - 1 && f < 2)
                    {
                        // These become 0.25 x 255 = 64 in red and 0.75 x 255 = 191 in green.
                        value = f == 0 ? 0.25f : 0.75f;
                    }
                    vertices.push_back(value);
                }
            }
        }
        // Blue is absent from the expected colour, so a quad that was not drawn cannot pass for
        // one that was.
        ClearWindow(0, 0, 1);
        gGX.SetVertexDeclaration(id);
        // The stride is in bytes and the layout in floats, hence the factor 4.
        gGX.DrawIndexedPrimitiveUP(4, 0, 4, 2, kIgnoredIndices, kFormatIndex16, vertices.data(), 4 * total);
        EXPECT_TRUE(Near(ReadPixel(640, 360), 64, 191, 0)) << ReadPixel(640, 360)[0];
        // All four vertices carry the same last element, so a pixel near the corner must match the
        // centre; it also shows that the positions reached the edges of the window.
        EXPECT_TRUE(Near(ReadPixel(5, 5), 64, 191, 0));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    // The loop builds its vertices from the table, so a wrong size in the table would agree with
    // itself. These two checks pin entries against fixed numbers.
    EXPECT_EQ(gGX.GetDeclaration(5)[5], 4);
    EXPECT_EQ(gShaderPipe->mDeclarationIds[9], 9);
}

TEST_F(GLTest, UserDrawsChooseTheirStreamBufferByVertexCount)
{
    struct Case
    {
        uint32_t vertices;
        uint32_t stride;
        // -1 stands for a draw that none of the buffers takes.
        int32_t buffer;
    };
    // At 36 bytes a vertex, exactly four go to buffer 0, other counts below 50 to 1, below 100 to
    // 2, below 200 to 3 and up to 400 to 4. The byte size can then push the choice up: 150 x 72 =
    // 10800 bytes would be buffer 3 by count, but goes to 4, which also takes 400 x 36 = 14400.
    const Case cases[] = {{4, 36, 0}, {3, 36, 1}, {49, 36, 1}, {50, 36, 2}, {99, 36, 2}, {100, 36, 3},
                          {199, 36, 3}, {200, 36, 4}, {400, 36, 4},
                          // wider vertices move up to a buffer that holds them
                          {4, 72, 1}, {49, 72, 2}, {150, 72, 4}, {401, 36, -1}, {300, 72, -1}};
    for (const Case& c : cases)
    {
        // The second argument is the size of the whole draw in bytes, not the stride.
        EXPECT_EQ(GX::ChooseDynamicBuffer(c.vertices, c.vertices * c.stride), c.buffer)
            << c.vertices << " x " << c.stride;
    }

    // Four vertices always draw the quad 0, 1, 2 / 0, 2, 3, whatever the indices say.
    const GLuint program = BuildProgram(kColorVertex, kColorPixel);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    ClearWindow(0, 0, 0);
    DrawColorQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 0, 0, 1);
    EXPECT_TRUE(Near(ReadPixel(400, 250), 255, 0, 0)); // below the 0-2 diagonal
    EXPECT_TRUE(Near(ReadPixel(400, 450), 255, 0, 0)); // above it
    // The rectangle covers x 320 to 960 and y 180 to 540 of the window, so this pixel lies outside
    // it.
    EXPECT_TRUE(Near(ReadPixel(100, 100), 0, 0, 0));

    // 49 vertices go through the second stream buffer with the caller's indices.
    std::vector<ColorVertex> many(49, ColorVertex{0, 0, 0, 0, 0, 0, 0, 1, 1});
    // Only vertices 0, 47 and 48 are moved apart; the others share the origin. Drawing with the
    // fixed quad indices would give triangles without area, and the high numbers show that the end
    // of the array is uploaded as well.
    many[0] = {-1, -1, 0, 0, 0, 0, 0, 1, 1};
    many[47] = {1, -1, 0, 0, 0, 0, 0, 1, 1};
    many[48] = {-1, 1, 0, 0, 0, 0, 0, 1, 1};
    const uint16_t triangle[3] = {0, 47, 48};
    ClearWindow(0, 0, 0);
    gGX.SetVertexDeclaration(3);
    gGX.DrawIndexedPrimitiveUP(4, 0, 49, 1, triangle, kFormatIndex16, many.data(), sizeof(ColorVertex));
    EXPECT_TRUE(Near(ReadPixel(100, 100), 0, 0, 255));
    // The triangle fills the lower left half of the window; this pixel is beyond its slanted edge.
    EXPECT_TRUE(Near(ReadPixel(1200, 650), 0, 0, 0));
    ColorVertex stored{};
    // Reads vertex 47 back from offset 47 x 36 = 1692 of buffer 1, the one the table gives for 49
    // vertices, to show that the data went there and starts at the beginning.
    glBindBuffer(GL_ARRAY_BUFFER, gGX.GetDynamicBuffer(1));
    glGetBufferSubData(GL_ARRAY_BUFFER, 47 * sizeof(ColorVertex), sizeof(stored), &stored);
    EXPECT_EQ(stored.x, 1.0f);
}

TEST_F(GLTest, DrawPrimitiveCountsVerticesByTypeAndStartsAtAThird)
{
    const GLuint program = BuildProgram(kColorVertex, kColorPixel);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    // Vertices not set below all lie on the corner (1, 1), so triangles made only of them have no
    // area and draw nothing.
    std::vector<ColorVertex> vertices(24, ColorVertex{1, 1, 0, 0, 0, 0, 1, 0, 1});
    // 0..5: two separate small triangles in opposite corners (a list, not a fan
    // or strip, which would also cover the middle).
    vertices[0] = {-1, -1, 0, 0, 0, 0, 1, 0, 1};
    vertices[1] = {-0.8f, -1, 0, 0, 0, 0, 1, 0, 1};
    vertices[2] = {-1, -0.8f, 0, 0, 0, 0, 1, 0, 1};
    vertices[3] = {1, 1, 0, 0, 0, 0, 1, 0, 1};
    vertices[4] = {0.8f, 1, 0, 0, 0, 0, 1, 0, 1};
    vertices[5] = {1, 0.8f, 0, 0, 0, 0, 1, 0, 1};
    // 20..23: a strip over the left half.
    vertices[20] = {-1, -1, 0, 0, 0, 1, 0, 0, 1};
    // The order is lower left, lower middle, upper left, upper middle: a strip makes the triangles
    // 20, 21, 22 and 21, 22, 23 of it, which together fill the left half.
    vertices[21] = {0, -1, 0, 0, 0, 1, 0, 0, 1};
    vertices[22] = {-1, 1, 0, 0, 0, 1, 0, 0, 1};
    vertices[23] = {0, 1, 0, 0, 0, 1, 0, 0, 1};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(ColorVertex), vertices.data(), GL_STATIC_DRAW);
    gGX.SetVertexDeclaration(3);

    ClearWindow(0, 0, 0);
    // Two primitives of this type take 2 x 3 = 6 vertices, from the start of the buffer.
    gGX.DrawPrimitive(6, 0, 0, 6, 0, 2, nullptr);
    EXPECT_TRUE(Near(ReadPixel(10, 10), 0, 255, 0));
    EXPECT_TRUE(Near(ReadPixel(1270, 710), 0, 255, 0));
    EXPECT_TRUE(Near(ReadPixel(640, 360), 0, 0, 0));

    ClearWindow(0, 0, 0);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The start value 60 selects vertex 60 / 3 = 20. Two primitives of a strip need only 2 + 2 = 4
    // vertices, which here are the last four of the 24.
    gGX.DrawPrimitive(4, 0, 0, 6, 60, 2, nullptr); // vertices 20..23
    EXPECT_TRUE(Near(ReadPixel(300, 360), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(900, 360), 0, 0, 0));

    // Buffers with CPU shadows: data reach GL only through the uploads, and
    // index data is 16-bit.
    void* vertexShadow = nullptr;
    void* indexShadow = nullptr;
    const uint32_t vertexBuffer = gGX.CreateVertexBuffer(4 * sizeof(ColorVertex), 0, 0, 0, &vertexShadow, nullptr);
    // The buffer has room for 24 bytes, of which the six 16-bit indices fill 12.
    const uint32_t indexBuffer = gGX.CreateIndexBuffer(6 * 4, 0, kFormatIndex16, 0, &indexShadow, nullptr);
    ASSERT_NE(vertexShadow, nullptr);
    void* locked = nullptr;
    // The lock returns 1 and hands out the shadow itself, so writing through either pointer
    // reaches the same memory.
    EXPECT_EQ(gGX.LockBuffer(vertexShadow, 0, 0, &locked, 0), 1);
    EXPECT_EQ(locked, vertexShadow);
    std::memcpy(vertexShadow, vertices.data() + 20, 4 * sizeof(ColorVertex));
    // The same two triangles as the strip, spelled out as a list with one winding.
    const uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    std::memcpy(indexShadow, indices, sizeof(indices));
    gGX.UnlockBuffer(vertexShadow);
    ClearWindow(0, 0, 0);
    // Copies four vertices of 36 bytes from the shadow into the GL buffer. The draw below can show
    // the red half only if this and the index upload both took place.
    gGX.UploadVertexBuffer(0, vertexShadow, 0, 4, sizeof(ColorVertex), vertexBuffer);
    gGX.UploadIndexBuffer(indexShadow, 6, indexBuffer);
    gGX.DrawIndexedPrimitive(4, 0, 0, 4, 0, 2);
    EXPECT_TRUE(Near(ReadPixel(300, 360), 255, 0, 0));
    EXPECT_TRUE(Near(ReadPixel(900, 360), 0, 0, 0));
    // The element buffer binding belongs to the vertex array, and the GL tests share a single one,
    // so it would otherwise stay attached beyond this test.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gGX.DeleteBuffer(0, vertexBuffer);
    // GL no longer knows the name, so the GL object is gone and not just the shadow.
    EXPECT_FALSE(glIsBuffer(vertexBuffer));

    // A caller's buffer too small for the vertices is left alone, with no GL error.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gGX.SetVertexDeclaration(3);
    GLuint small = 0;
    glGenBuffers(1, &small);
    glBindBuffer(GL_ARRAY_BUFFER, small);
    // Room for two vertices, 72 bytes, while one triangle needs three, 108 bytes.
    glBufferData(GL_ARRAY_BUFFER, 2 * sizeof(ColorVertex), nullptr, GL_DYNAMIC_DRAW);
    ClearWindow(0, 0, 0);
    // The absence of a GL error is checked by the fixture's TearDown, which expects GL_NO_ERROR at
    // the end of the test.
    gGX.DrawPrimitiveUPToBuffer(5, 1, vertices.data() + 20, sizeof(ColorVertex), small);
    EXPECT_TRUE(Near(ReadPixel(300, 200), 0, 0, 0));
    gGX.DrawPrimitiveUPToBuffer(5, 1, vertices.data() + 20, sizeof(ColorVertex), buffer);
    EXPECT_TRUE(Near(ReadPixel(300, 200), 255, 0, 0));
    // The call leaves no array buffer bound, so later code cannot write into the caller's buffer
    // by accident.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

// Each section sets a state, draws over the window and reads a pixel back. States carry over from
// one section to the next, so the sections depend on their order.
TEST_F(GLTest, RenderStatesChangeWhatReachesTheFramebuffer)
{
    const GLuint program = BuildProgram(kColorVertex, kColorPixel);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    const float full[4] = {-1, -1, 1, 1};
    auto drawRed = [&](float red, float alpha) { DrawColorQuad(full[0], full[1], full[2], full[3], 0, red, 0, 0, alpha); };

    // Start-up blending: source alpha over the frame.
    ClearWindow(0, 0, 0);
    drawRed(1.0f, 0.5f);
    // 1.0 x 0.5 over black gives half red, 128.
    EXPECT_TRUE(Near(ReadPixel(640, 360), 128, 0, 0));

    // Additive through the blend table; an unknown factor changes nothing.
    gGX.SetRenderState(kRenderStateSourceBlend, 2);
    gGX.SetRenderState(kRenderStateDestBlend, 2);
    // Comes after the valid factor so that the sum below proves the earlier one is still in force.
    gGX.SetRenderState(kRenderStateSourceBlend, 11);
    ClearWindow(0.25f, 0, 0);
    drawRed(0.5f, 0.1f);
    // 0.25 + 0.5 = 0.75, or 191. Were the start-up blending still active, the alpha of 0.1 would
    // give 0.5 x 0.1 + 0.25 x 0.9 = 0.275, about 70.
    EXPECT_TRUE(Near(ReadPixel(640, 360), 191, 0, 0));

    // The maximum equation, then blending off.
    gGX.SetRenderState(kRenderStateBlendOp, 5);
    ClearWindow(0.25f, 0, 0);
    drawRed(0.5f, 1.0f);
    // The weaker second quad must not lower the result: the maximum of 0.25, 0.5 and 0.1 is 0.5.
    // Plain overwriting would leave 0.1.
    drawRed(0.1f, 1.0f);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 128, 0, 0));
    // The equation is set back first, so that only the blend switch decides the next result.
    gGX.SetRenderState(kRenderStateBlendOp, 1);
    gGX.SetRenderState(kRenderStateAlphaBlend, 0);
    ClearWindow(0.25f, 0, 0);
    drawRed(0.5f, 0.0f);
    // The quad replaces the frame although its alpha is 0; adding would have given 191.
    EXPECT_TRUE(Near(ReadPixel(640, 360), 128, 0, 0));

    // Alpha test, its reference and function have no effect in this layer.
    gGX.SetRenderState(15, 1);
    gGX.SetRenderState(24, 255);
    gGX.SetRenderState(25, 1);
    ClearWindow(0, 0, 0);
    drawRed(1.0f, 0.0f);
    // Blending is still off, so full red shows that the quad was written despite an alpha of 0
    // against a reference of 255.
    EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 0, 0));

    // Depth write off: a nearer quad leaves no depth, so a farther one covers it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    gGX.SetRenderState(kRenderStateDepthWrite, 0);
    ClearWindow(0, 0, 0);
    DrawColorQuad(-1, -1, 1, 1, -0.5f, 1, 0, 0, 1);
    DrawColorQuad(-1, -1, 1, 1, 0.5f, 0, 1, 0, 1);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 0, 255, 0));
    // Depth writes must be on again before the clear, since the clear obeys the depth mask too.
    gGX.SetRenderState(kRenderStateDepthWrite, 1);
    ClearWindow(0, 0, 0);
    DrawColorQuad(-1, -1, 1, 1, -0.5f, 1, 0, 0, 1);
    DrawColorQuad(-1, -1, 1, 1, 0.5f, 0, 1, 0, 1);
    // The first quad now stores depth 0.25, and the second, at 0.75, fails the test.
    EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 0, 0));
    glDisable(GL_DEPTH_TEST);

    // Wireframe leaves the middle of a quad empty.
    gGX.SetRenderState(kRenderStateFillMode, 2);
    ClearWindow(0, 0, 0);
    DrawColorQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 1, 1, 1);
    // Wireframe also draws the diagonal the two triangles share. At x = 600 it passes near y =
    // 337, so y = 300 stays clear of it.
    EXPECT_TRUE(Near(ReadPixel(600, 300), 0, 0, 0));
    gGX.SetRenderState(kRenderStateFillMode, 3);
    ClearWindow(0, 0, 0);
    DrawColorQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0, 1, 1, 1, 1);
    EXPECT_TRUE(Near(ReadPixel(600, 300), 255, 255, 255));

    // Point sprites and size take their values without GL errors.
    uint32_t bits = 0;
    const float size = 512.0f;
    // The state takes a 32-bit word, so the size travels as the float's bit pattern and is not
    // converted to an integer.
    std::memcpy(&bits, &size, sizeof(bits));
    gGX.SetRenderState(kRenderStatePointSprites, 1);
    gGX.SetRenderState(kRenderStatePointSizeMax, bits);
    EXPECT_TRUE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    gGX.SetRenderState(kRenderStatePointSprites, 0);
}

TEST_F(GLTest, SamplerStatesMirrorOnUButNeverOnV)
{
    const GLuint program = BuildProgram(kTexturedVertex, R"(#version 330 core
in vec2 vUv;
uniform sampler2D DiffTexture;
out vec4 o;
void main() { o = texture(DiffTexture, vUv); })");
    const char* const names[1] = {"DiffTexture"};
    // A name's position in the list is the texture unit its sampler reads, so DiffTexture gets
    // unit 0.
    gGX.LookUpSamplerLocations(static_cast<int32_t>(program), names, 1);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    // Two columns side by side and two rows one above the other: red covers the lower half of u or
    // v, green the upper half.
    Texture* columns = MakeTexture(2, 1, {kRed, kGreen});
    Texture* rows = MakeTexture(1, 2, {kRed, kGreen});
    for (int type : {kSamplerMinFilter, kSamplerMagFilter})
    {
        gGX.SetSamplerState(0, type, 1);
    }

    // u runs 0..2 across the window: at x = 0.625 of the width u = 1.25.
    struct Case
    {
        Texture* texture;
        int32_t type;
        uint32_t value;
        bool alongU;
        int r, g;
    };
    // With v = 1.25, repeating gives 0.25, the red row, and mirroring would give 0.75, the green
    // one. Expecting red for both values shows that V repeats either way.
    const Case cases[] = {{columns, kSamplerAddressU, 2, true, 0, 255},  // mirrored: u 0.75
                          {columns, kSamplerAddressU, 1, true, 255, 0},  // repeat: u 0.25
                          {rows, kSamplerAddressV, 2, false, 255, 0},    // plain repeat on V
                          {rows, kSamplerAddressV, 1, false, 255, 0},
                          {columns, kSamplerAddressU, 3, true, 0, 255}}; // clamped to the last column
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        gGX.SetSamplerState(0, c.type, c.value);
        // Set anew in each round, because the draw empties unit 0 afterwards.
        gGX.SetTexture(0, c.texture, 0);
        ClearWindow(0, 0, 0);
        // Only the axis under test runs to 2; the other stays within the texture.
        DrawUvQuad(c.alongU ? 2.0f : 1.0f, c.alongU ? 1.0f : 2.0f);
        // 800 / 1280 x 2 and 450 / 720 x 2 are both 1.25, so either pixel samples the same
        // distance past the first repetition.
        const std::array<int, 4> pixel = c.alongU ? ReadPixel(800, 360) : ReadPixel(640, 450);
        EXPECT_TRUE(Near(pixel, c.r, c.g, 0)) << pixel[0] << "," << pixel[1];
    }
}

TEST_F(GLTest, TexturesAreBoundAtTheDrawAndOnlyUnitZeroIsReset)
{
    // The overlay is sampled but weighted with 0, so the pixel shows unit 0 alone while unit 3 can
    // be checked through its binding.
    const GLuint program = BuildProgram(kTexturedVertex, R"(#version 330 core
in vec2 vUv;
uniform sampler2D DiffTexture;
uniform sampler2D Overlay;
out vec4 o;
void main() { o = texture(DiffTexture, vUv) + 0.0 * texture(Overlay, vUv); })");
    // The null entries leave units 1 and 2 without a sampler and put Overlay on unit 3.
    const char* const names[4] = {"DiffTexture", nullptr, nullptr, "Overlay"};
    gGX.LookUpSamplerLocations(static_cast<int32_t>(program), names, 4);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 1);
    Texture* red = MakeTexture(1, 1, {kRed});
    Texture* blue = MakeTexture(1, 1, {kBlue});

    gGX.SetTexture(0, red, 0);
    gGX.SetTexture(3, blue, 0);
    EXPECT_EQ(BoundTexture(3), 0u); // recorded, not yet bound
    EXPECT_EQ(gGX.GetPendingFlag(3), 1);
    ClearWindow(0, 0, 0);
    DrawUvQuad(1, 1);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 0, 0));
    EXPECT_EQ(BoundTexture(3), blue->mName);
    // The draw empties unit 0 once it is done, while unit 3 keeps its texture from the check
    // above.
    EXPECT_EQ(BoundTexture(0), 0u);
    EXPECT_EQ(gGX.GetPendingFlag(3), 0);
    GLint sampler = 0;
    // Sampler bindings are kept per unit, so unit 3 has to be active for the query.
    glActiveTexture(GL_TEXTURE3);
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(sampler), gGX.GetSampler(3));

    // Kept bound: the pending flag survives the draw and its reset.
    gKeepTexturesBound = 1;
    gGX.SetTexture(0, blue, 0);
    DrawUvQuad(1, 1);
    EXPECT_EQ(gGX.GetPendingFlag(0), 1);
    // No texture is set before this second draw; the flag that stayed pending is what brings blue
    // back.
    DrawUvQuad(1, 1);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 0, 0, 255));
    gKeepTexturesBound = 0;
    // Clears the flag only because the global was set back to 0 first.
    gGX.ResetTextures(0);
    EXPECT_EQ(gGX.GetPendingFlag(0), 0);

    // Setting no texture empties the unit at the next draw.
    gGX.SetTexture(3, nullptr, 0);
    gGX.SetTexture(0, red, 0);
    DrawUvQuad(1, 1);
    EXPECT_EQ(BoundTexture(3), 0u);

    // Without a pixel program nothing is bound and the texture stays pending.
    gGX.UseProgram(static_cast<int32_t>(program), 0, -1);
    gGX.SetTexture(3, blue, 0);
    // Runs the binding step by itself, without a draw.
    gGX.ApplyTextures();
    EXPECT_EQ(BoundTexture(3), 0u);
    EXPECT_EQ(gGX.GetPendingFlag(3), 1);

    // A texture destroyed while still pending is never bound afterwards.
    Texture* doomed = MakeTexture(1, 1, {kRed});
    gGX.UseProgram(static_cast<int32_t>(program), 0, 1);
    gGX.SetTexture(2, doomed, 0);
    // The flag checked next is cleared by the deletion, which keeps the following draw from
    // binding a texture that no longer exists.
    delete doomed;
    EXPECT_EQ(gGX.GetPendingFlag(2), 0);
    DrawUvQuad(1, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTest, ConstantsReachTheirUniformsAndFollowProgramSwitches)
{
    const GLuint hued = BuildProgram(R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 g_matWorldViewProj;
void main() { gl_Position = g_matWorldViewProj * vec4(aPos, 1.0); })",
                                     R"(#version 330 core
uniform vec4 g_vHue;
out vec4 o;
void main() { o = g_vHue; })");
    const GLuint plain = BuildProgram(kColorVertex, kColorPixel);

    // Set while no program has the uniform: stored, then sent on selection.
    gGX.UseProgram(static_cast<int32_t>(plain), 0, 0);
    const float hue[4] = {0.0f, 1.0f, 0.5f, 1.0f};
    // Register 2 holds g_vHue in the pixel stage. The value is recorded with its size in registers
    // even though the current program cannot take it.
    gGX.SetPixelShaderConstant(2, hue, 1);
    EXPECT_EQ(gShaderPipe->mPixelConstants[2].mSize, 1);
    // The matrix is sent as given: translation in floats 12..14 moves right.
    const float move[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
    // Four registers of four floats make one matrix. It maps x to 0.5x + 0.5, so the quad's edges
    // at -1 and 1 move to 0 and 1.
    gGX.SetVertexShaderConstant(4, move, 4);

    // Selecting the program is what delivers both stored constants; neither is set again.
    gGX.UseProgram(static_cast<int32_t>(hued), 0, 0);
    ClearWindow(0, 0, 0);
    DrawColorQuad(-1, -1, 1, 1, 0, 0, 0, 0, 1);
    EXPECT_TRUE(Near(ReadPixel(960, 360), 0, 255, 128)); // the quad now spans x 0..1
    EXPECT_TRUE(Near(ReadPixel(300, 360), 0, 0, 0));

    // A uniform the program lacks is looked up at most nine times.
    const float ambient[4] = {1, 1, 1, 1};
    GXProgramRecord* record = gShaderPipe->CurrentRecord();
    ASSERT_NE(record, nullptr);
    gGX.SetPixelShaderConstant(3, ambient, 1);
    // One failed look-up has moved the stored location to -2, so it counts the misses as well.
    EXPECT_EQ(record->mPixelLocations[3], -2);
    for (int i = 0; i < 11; ++i)
    {
        gGX.SetPixelShaderConstant(3, ambient, 1);
    }
    // Twelve calls have been made by now, more than the limit, so the entry holds the mark that
    // ends further look-ups.
    EXPECT_EQ(record->mPixelLocations[3], kLocationGaveUp);
    // The value is stored all the same, ready for a program that does have the uniform.
    EXPECT_EQ(gShaderPipe->mPixelConstants[3].mValues[0], 1.0f);

    // The registers each program uses are known after registration.
    std::vector<int32_t> pixelRegisters;
    // The list ends with -1. It holds register 2 only, although register 3 was set many times,
    // because the program has no uniform for the latter.
    for (const int32_t* reg = record->mPixelRegisters; *reg != -1; ++reg)
    {
        pixelRegisters.push_back(*reg);
    }
    EXPECT_EQ(pixelRegisters, std::vector<int32_t>{2});
}

TEST_F(GLTest, ConstantsAtHighLocationsAreStillSent)
{
    // The extension flag has meaning only once GLEW has a context, which the fixture's SetUp
    // provides.
    if (!GLEW_ARB_explicit_uniform_location)
    {
        GTEST_SKIP() << "explicit uniform locations unavailable";
    }
    const GLuint program = BuildProgram(kColorVertex, R"(#version 330 core
#extension GL_ARB_explicit_uniform_location : require
layout(location = 150) uniform vec4 g_vHue;
out vec4 o;
void main() { o = g_vHue; })");
    // Makes sure the driver gave the requested location; otherwise the rest would not exercise a
    // high one.
    ASSERT_EQ(glGetUniformLocation(program, "g_vHue"), 150);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    const float hue[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    gGX.SetPixelShaderConstant(2, hue, 1);
    ClearWindow(0, 0, 0);
    // The vertex colours are black, so the magenta can come only from the uniform.
    DrawColorQuad(-1, -1, 1, 1, 0, 0, 0, 0, 1);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 0, 255));
}

TEST_F(GLTest, AVectorIsSentAsOneRegisterOfItsOwnStage)
{
    const GLuint program = BuildProgram(kColorVertex, R"(#version 330 core
uniform vec4 g_vHue;
out vec4 o;
void main() { o = g_vHue; })");
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    gGX.SetPixelShaderConstant(2, VectorSet(1.0f, 0.0f, 1.0f, 1.0f));
    ClearWindow(0, 0, 0);
    DrawColorQuad(-1, -1, 1, 1, 0, 0, 0, 0, 1);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 0, 255));

    // A vector takes one register of its own stage only, even where a matrix
    // was stored before.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Both stages now hold a matrix of four registers at 40, giving the vector something larger to
    // replace.
    gGX.SetVertexShaderConstant(40, identity, 4);
    gGX.SetPixelShaderConstant(40, identity, 4);
    gGX.SetVertexShaderConstant(40, VectorSet(2.0f, 3.0f, 4.0f, 5.0f));
    const ShaderConstant& vertex = gShaderPipe->mVertexConstants[40];
    // The size drops from 4 to 1, so the rest of the old matrix no longer counts as part of this
    // constant.
    EXPECT_EQ(vertex.mSize, 1);
    EXPECT_EQ(std::vector<float>(vertex.mValues, vertex.mValues + 4), (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
    // The pixel stage has the same register number but keeps its own matrix.
    EXPECT_EQ(gShaderPipe->mPixelConstants[40].mSize, 4);
    EXPECT_EQ(gShaderPipe->mPixelConstants[40].mValues[0], 1.0f);
}

TEST_F(GLTest, SamplerLocationsAreKeptPerProgram)
{
    // Two programs for the same pixel slot declare their samplers in a
    // different order; each must sample DiffTexture from unit 0.
    const char* const first = R"(#version 330 core
in vec2 vUv;
uniform sampler2D DiffTexture;
uniform sampler2D OverlayTexture;
out vec4 o;
void main() { o = texture(DiffTexture, vUv) + 0.001 * texture(OverlayTexture, vUv); })";
    const char* const second = R"(#version 330 core
in vec2 vUv;
uniform sampler2D OverlayTexture;
uniform vec4 g_vHue;
uniform sampler2D DiffTexture;
out vec4 o;
void main() { o = texture(DiffTexture, vUv) * g_vHue.w + 0.001 * texture(OverlayTexture, vUv); })";
    const char* const names[2] = {"DiffTexture", "OverlayTexture"};
    const GLuint a = BuildProgram(kTexturedVertex, first);
    const GLuint b = BuildProgram(kTexturedVertex, second);
    // Both programs are looked up before either is used, so a table shared by slot would hold only
    // the second program's locations.
    gGX.LookUpSamplerLocations(static_cast<int32_t>(a), names, 2);
    gGX.LookUpSamplerLocations(static_cast<int32_t>(b), names, 2);
    const float white[4] = {1, 1, 1, 1};
    // The second program multiplies by g_vHue.w and would draw black with a hue of zero.
    gGX.SetPixelShaderConstant(2, white, 1);
    Texture* red = MakeTexture(1, 1, {kRed});
    Texture* green = MakeTexture(1, 1, {kGreen});
    // Returning to the first program shows that using the second did not replace its locations.
    for (GLuint program : {a, b, a})
    {
        gGX.UseProgram(static_cast<int32_t>(program), 0, 63);
        gGX.SetTexture(0, red, 0);
        gGX.SetTexture(1, green, 0);
        ClearWindow(0, 0, 0);
        DrawUvQuad(1, 1);
        // The overlay adds only 0.001 x 255, well within the tolerance; swapped units would show
        // green instead.
        EXPECT_TRUE(Near(ReadPixel(640, 360), 255, 0, 0)) << "program " << program;
    }
}

TEST_F(GLTest, RenderTargetsResolveAndBlit)
{
    const GLuint program = BuildProgram(kColorVertex, kColorPixel);
    gGX.UseProgram(static_cast<int32_t>(program), 0, 0);
    Texture target;
    EXPECT_EQ(gGX.CreateTextureInPlace(64, 64, kFormatA8R8G8B8, 0, 0, 0, &target, nullptr), 1);
    ASSERT_TRUE(target.IsValid());

    gGX.SetRenderTarget(0, &target);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Setting the target also fitted the viewport to its 64 x 64 size.
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(gShaderPipe->GetRenderTarget(), &target);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The colour border falls on column 32, so a texel's colour tells which column it was copied
    // from.
    DrawColorQuad(-1, -1, 0, 1, 0, 1, 0, 0, 1); // left half red
    const std::vector<uint32_t> drawn = ReadTexture(target.mName, 64, 64);
    EXPECT_EQ(drawn[10 * 64 + 5], kRed);
    EXPECT_EQ(drawn[10 * 64 + 50], kBlue);

    // Copy only, then copy and clear the target to transparent black.
    Texture* copy = gGX.CreateTexture(64, 64, 1, 0, kFormatA8R8G8B8, 0);
    // A null area stands for the whole target, and the result is a GL error code.
    EXPECT_EQ(gGX.Resolve(0, nullptr, copy, nullptr), static_cast<int32_t>(GL_NO_ERROR));
    EXPECT_EQ(ReadTexture(copy->mName, 64, 64), drawn);
    EXPECT_EQ(ReadTexture(target.mName, 64, 64), drawn);
    Texture* second = gGX.CreateTexture(32, 32, 1, 0, kFormatA8R8G8B8, 0);
    // The target is taller than the texture: its top 32 rows are read.
    const GXRect area{16, 0, 48, 32};
    EXPECT_EQ(gGX.Resolve(0x100, &area, second, nullptr), static_cast<int32_t>(GL_NO_ERROR));
    const std::vector<uint32_t> part = ReadTexture(second->mName, 32, 32);
    for (int row : {0, 31})
    {
        // Texture rows count from the bottom, so the top 32 of 64 begin at row 32. Column 0 of the
        // copy is column 16 of the target and column 31 is column 47, on either side of the
        // border.
        EXPECT_EQ(part[row * 32], drawn[(32 + row) * 64 + 16]);
        EXPECT_EQ(part[row * 32 + 31], drawn[(32 + row) * 64 + 47]);
    }
    EXPECT_EQ(part[0], kRed);
    EXPECT_EQ(part[31], kBlue);
    // The whole target is cleared, not just the copied area.
    for (uint32_t texel : ReadTexture(target.mName, 64, 64))
    {
        ASSERT_EQ(texel, 0u);
    }

    // Back to the window; the viewport is left as it was.
    gGX.SetRenderTarget(0, nullptr);
    GLint drawBinding = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    EXPECT_EQ(drawBinding, 0);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(gShaderPipe->GetRenderTarget(), nullptr);
    // Put back by hand, because returning to the window leaves the viewport of the 64 x 64 target
    // in place.
    gGX.SetViewport(GXViewport{0, 0, 1280, 720});

    // Blits: the whole texture, a region to the same place, a region to the origin.
    Texture* blitted = gGX.CreateTexture(64, 64, 1, 0, kFormatA8R8G8B8, 0);
    gGX.BlitTexture(copy, blitted, nullptr);
    EXPECT_EQ(ReadTexture(blitted->mName, 64, 64), drawn);
    Texture* region = MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, kGreen));
    // The right and bottom edges are exclusive: columns 24 to 39, again across the border at 32.
    const GXRect square{24, 8, 40, 24};
    gGX.BlitTexture(copy, region, &square);
    std::vector<uint32_t> texels = ReadTexture(region->mName, 64, 64);
    EXPECT_EQ(texels[8 * 64 + 24], kRed);
    EXPECT_EQ(texels[8 * 64 + 39], kBlue);
    // Outside the rectangle the green filling has to survive.
    EXPECT_EQ(texels[0], kGreen);
    gGX.BlitTextureRegion(copy, region, &square);
    texels = ReadTexture(region->mName, 64, 64);
    // Source column 24 now lands on column 0 and column 39 on column 15; column 16 is the first
    // one left untouched.
    EXPECT_EQ(texels[0], kRed);
    EXPECT_EQ(texels[15], kBlue);
    EXPECT_EQ(texels[16], kGreen);

    // CopyTexture from an offset stays inside the target.
    Texture* copied = MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, kGreen));
    const GXPoint offset{40, 4};
    gGX.CopyTexture(copy, copied, &offset);
    texels = ReadTexture(copied->mName, 64, 64);
    // Blue is the colour of source column 40, not of column 0, so the copy reads the source at the
    // offset too and does not shift its corner there. The next two texels lie just outside the
    // copied part.
    EXPECT_EQ(texels[4 * 64 + 40], kBlue);
    EXPECT_EQ(texels[3 * 64 + 40], kGreen);
    EXPECT_EQ(texels[4 * 64 + 39], kGreen);

    // Reads of the window are not left on an empty blit framebuffer.
    GLint readBinding = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    EXPECT_EQ(readBinding, 0);
}

// A plain TEST without the fixture, so the window is opened in the body and the device set-up can
// be examined straight after it.
TEST(GXInit, SettingsAreAppliedAndTheLayoutsAreEmptyBeforeInit)
{
    // A separate instance from gGX, so its layouts are untouched by any set-up that earlier tests
    // ran.
    GX fresh;
    for (int id = 0; id < kGXDeclarations; ++id)
    {
        EXPECT_EQ(fresh.GetDeclaration(id)[0], -1);
    }
    OpenGameWindow();
    GLint source = 0;
    GLint dest = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &dest);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(dest, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    for (int i = 0; i < kGXDynamicBuffers; ++i)
    {
        GLint size = 0;
        glBindBuffer(GL_ARRAY_BUFFER, gGX.GetDynamicBuffer(i));
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, static_cast<GLint>(kGXDynamicBufferBytes[i]));
    }
    uint16_t quad[6] = {};
    // The copy target is used for reading, so the element buffer binding of the shared vertex
    // array is not disturbed.
    glBindBuffer(GL_COPY_READ_BUFFER, gGX.GetQuadIndexBuffer());
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof(quad), quad);
    EXPECT_EQ((std::vector<uint16_t>(quad, quad + 6)), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(glIsSampler(gGX.GetSampler(31)));
    // Checked here because the fixture's TearDown does not run for this test.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
