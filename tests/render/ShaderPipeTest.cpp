// The shader pipeline with the game's own GLSL files: every slot compiles,
// the pairs the game draws with link, constants reach their uniforms by
// register, samplers sit on their units, and a broken or missing file leaves
// only its slot empty.

#include "GLTestEnv.h"

#include "core/files/FileSystem.h"
#include "core/math/Vector4.h"
#include "core/math/MathUtil.h"
#include "render/Camera.h"
#include "render/RenderException.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/TestEnv.h"

#include <filesystem>

namespace
{
GLint LinkStatus(int32_t program)
{
    GLint linked = GL_FALSE;
    glGetProgramiv(static_cast<GLuint>(program), GL_LINK_STATUS, &linked);
    return linked;
}

class ShaderPipeTest : public GLTest
{
protected:
    void SetUp() override
    {
        OpenGameWindow();
        LoadGameShaders();
    }
};

// (vertex slot, pixel slot) pairs the game draws with.
const std::pair<int, int> kUsedPairs[] = {
    {0, 0},   {1, 1},   {21, 27}, {21, 61}, {21, 62}, {22, 28}, {23, 29}, {24, 30}, {24, 31},
    {20, 26}, {19, 25}, {2, 10},  {11, 15}, {16, 20}, {17, 21}, {17, 50}, {17, 51}, {1, 33},
    {1, 34},  {1, 35},  {28, 42}, {3, 32},  {3, 5},   {7, 6},   {7, 8},   {8, 7},   {14, 18},
    {14, 19}, {14, 22}, {15, 23}, {18, 24}, {13, 17}, {12, 16}, {5, 3},   {27, 41}, {28, 43},
    {29, 43}, {30, 44}, {30, 45}, {30, 58}, {25, 37}, {26, 38}, {26, 55}, {26, 49}, {26, 52},
    {1, 46},  {1, 56},  {1, 57},  {1, 53},  {1, 54},  {0, 20},  {1, 60},  {1, 36},  {1, 47},
    {1, 48},  {25, 39}, {25, 40}, {1, 59},  {28, 63}, {31, 1},  {10, 11}, {10, 12}, {9, 9},
    {1, 4},   {1, 13},  {1, 14}};
} // namespace

TEST_F(ShaderPipeTest, EverySlotCompilesAndEveryPairInUseLinks)
{
    for (int slot = 0; slot < kVertexShaderSlots; ++slot)
    {
        const bool named = kVertexShaderSlotNames[slot] != nullptr;
        EXPECT_EQ(gShaderPipe->mVertexShaders[slot]->mVertexName >= 0, named) << "vertex slot " << slot;
    }
    for (int slot = 0; slot < kPixelShaderSlots; ++slot)
    {
        const bool named = kPixelShaderSlotTable[slot].mName != nullptr;
        EXPECT_EQ(gShaderPipe->mPixelShaders[slot]->mPixelName >= 0, named) << "pixel slot " << slot;
    }

    // Every used pair, and every slot at least once with the screen shaders.
    std::vector<std::pair<int, int>> pairs(std::begin(kUsedPairs), std::end(kUsedPairs));
    for (int slot = 0; slot < kVertexShaderSlots; ++slot)
    {
        if (kVertexShaderSlotNames[slot] != nullptr)
        {
            pairs.emplace_back(slot, 1);
        }
    }
    for (int slot = 0; slot < kPixelShaderSlots; ++slot)
    {
        if (kPixelShaderSlotTable[slot].mName != nullptr)
        {
            pairs.emplace_back(1, slot);
        }
    }
    for (const auto& [vertex, pixel] : pairs)
    {
        gShaderPipe->SetShader(vertex, pixel);
        const int32_t program = gShaderPipe->GetProgram(vertex, pixel);
        ASSERT_GT(program, 0);
        EXPECT_EQ(LinkStatus(program), GL_TRUE) << "pair " << vertex << ", " << pixel;
        EXPECT_EQ(gShaderPipe->mCurrentVertexSlot, vertex);
        EXPECT_EQ(gShaderPipe->mCurrentPixelSlot, pixel);
    }
}

TEST_F(ShaderPipeTest, AProgramIsLinkedOnceAndGetsTheStoredConstantsEveryTimeItIsSelected)
{
    const Vector4 hue = VectorSet(0.25f, 0.5f, 0.75f, 1.0f);
    gShaderPipe->SetHue(hue);
    gShaderPipe->SetShader(0, 0);
    const int32_t program = gShaderPipe->GetProgram(0, 0);
    const GLint location = glGetUniformLocation(static_cast<GLuint>(program), "g_vHue");
    ASSERT_GE(location, 0);

    // Another program changes the stored tint; selecting (0, 0) again links
    // nothing new and brings the program the stored value.
    gShaderPipe->SetShader(1, 1);
    gShaderPipe->SetHue(VectorSet(1.0f, 0.0f, 0.0f, 0.5f));
    gShaderPipe->SetShader(0, 0);
    EXPECT_EQ(gShaderPipe->GetProgram(0, 0), program);
    float value[4] = {};
    glGetUniformfv(static_cast<GLuint>(program), location, value);
    EXPECT_FLOAT_EQ(value[0], 1.0f);
    EXPECT_FLOAT_EQ(value[3], 0.5f);
}

TEST_F(ShaderPipeTest, ConstantsSetByRegisterReachTheirUniforms)
{
    struct Case
    {
        bool pixel;
        uint32_t reg;
        int vertexSlot;
        int pixelSlot;
        const char* uniform;
    };
    const Case cases[] = {
        {true, 2, 1, 1, "g_vHue"},
        {true, 218, 7, 6, "g_vLightPos[3]"},
        {true, 233, 7, 6, "g_vLightColor[3]"},
        {true, 27, 25, 37, "gMaskX"},
        {true, 59, 7, 6, "g_lava"},
        {false, 24, 8, 7, "g_cameraPosition"},
        {false, 54, 7, 6, "g_zoff2"},
        {false, 31, 18, 24, "g_particletime"},
    };
    for (const Case& c : cases)
    {
        const float values[4] = {static_cast<float>(c.reg), 2.0f, 3.0f, 4.0f};
        // Set before the program exists, and again while it is current.
        for (int pass = 0; pass < 2; ++pass)
        {
            if (c.pixel)
            {
                gGX.SetPixelShaderConstant(c.reg, values, 1);
            }
            else
            {
                gGX.SetVertexShaderConstant(c.reg, values, 1);
            }
            gShaderPipe->SetShader(c.vertexSlot, c.pixelSlot);
            const GLuint program = static_cast<GLuint>(gShaderPipe->GetProgram(c.vertexSlot, c.pixelSlot));
            const GLint location = glGetUniformLocation(program, c.uniform);
            ASSERT_GE(location, 0) << c.uniform;
            float read[4] = {};
            glGetUniformfv(program, location, read);
            EXPECT_FLOAT_EQ(read[0], values[0]) << c.uniform;
            EXPECT_FLOAT_EQ(read[3], 4.0f) << c.uniform;
        }
    }

    // A matrix register: the bone matrices of the skinned characters.
    float bone[16] = {};
    for (int i = 0; i < 16; ++i)
    {
        bone[i] = static_cast<float>(i + 1);
    }
    gGX.SetVertexShaderConstant(40 + 4 * 7, bone, 4);
    gShaderPipe->SetShader(3, 32);
    const GLuint skin = static_cast<GLuint>(gShaderPipe->GetProgram(3, 32));
    const GLint location = glGetUniformLocation(skin, "mWorldMatrixArray[7]");
    ASSERT_GE(location, 0);
    float read[16] = {};
    glGetUniformfv(skin, location, read);
    EXPECT_FLOAT_EQ(read[0], 1.0f);
    EXPECT_FLOAT_EQ(read[15], 16.0f);
}

TEST_F(ShaderPipeTest, SamplersSitOnTheUnitsOfTheirSlotRowInEveryProgram)
{
    struct Case
    {
        int vertexSlot;
        int pixelSlot;
        const char* sampler;
        int unit;
    };
    const Case cases[] = {
        {1, 1, "DiffTexture", 0},          {7, 6, "BaseTexture", 0},
        {7, 6, "LineTexture", 1},          {7, 6, "DiffTexture", 7},
        {14, 19, "BASeTextureA", 3},       {14, 19, "BGRefractTexture", 7},
        {30, 45, "NormTexture", 1},        {21, 62, "MaskTexture", 1},
        {24, 30, "ELavaTexture", 4},       {3, 32, "B_LightMap", 1},
        // The same pixel slot in a second program keeps its own units.
        {30, 44, "NormTexture", 1},        {1, 44, "NormTexture", 1},
    };
    for (const Case& c : cases)
    {
        gShaderPipe->SetShader(c.vertexSlot, c.pixelSlot);
        const GLuint program = static_cast<GLuint>(gShaderPipe->GetProgram(c.vertexSlot, c.pixelSlot));
        const GLint location = glGetUniformLocation(program, c.sampler);
        ASSERT_GE(location, 0) << c.sampler;
        GLint unit = -1;
        glGetUniformiv(program, location, &unit);
        EXPECT_EQ(unit, c.unit) << c.sampler << " in " << c.vertexSlot << ", " << c.pixelSlot;
    }
}

TEST_F(ShaderPipeTest, AnEmptyVertexSlotGivesAProgramThatDrawsNothing)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gShaderPipe->DrawScreenRect(0.0f, 0.0f, 1280.0f, 720.0f, gShaderPipe->mWhiteTexture,
                                VectorSet(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, 0.0f, 1.0f, 1.0f, 1, 4, 0.0f);
    EXPECT_TRUE(Near(ReadPixel(640, 360), 0, 0, 0));
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// Shader files of this test's own: vertex slot 1 and pixel slot 1 make a
// pair that paints its tint; vertex slot 0 does not compile; pixel slot 56
// compiles but reads its coordinate with another type than the vertex stage
// writes, so no program with it links. Every other slot has no file.
class ShaderPairTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        std::filesystem::create_directories(mAssets / "Shaders");
        WriteText(mAssets / "Shaders/ScreenVertex.glsl.vert",
                  "#version 330 core\nlayout(location = 0) in vec3 inPosition;\nout vec2 vUV;\n"
                  "void main() { vUV = inPosition.xy; gl_Position = vec4(inPosition, 1.0); }\n");
        WriteText(mAssets / "Shaders/DefaultVertex.glsl.vert", "#version 330 core\nvoid main() { broken }\n");
        WriteText(mAssets / "Shaders/ScreenPixel.glsl.frag",
                  "#version 330 core\nin vec2 vUV;\nuniform vec4 g_vHue;\nout vec4 fragColor;\n"
                  "void main() { fragColor = g_vHue + vec4(vUV, 0.0, 0.0) * 0.0; }\n");
        WriteText(mAssets / "Shaders/ScreenPixelQuick.glsl.frag",
                  "#version 330 core\nin vec3 vUV;\nuniform vec4 g_vHue;\nout vec4 fragColor;\n"
                  "void main() { fragColor = g_vHue + vec4(vUV, 0.0) * 0.0; }\n");
        FileSystem::Instance()->SetPaths(mAssets.Path() + "/", "");
        UseFreshShaderPipe(true);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }

    // Fills the window with a rectangle of the pair and the tint; the
    // window's middle pixel afterwards.
    static std::array<int, 4> Fill(int vertexSlot, int pixelSlot, const Vector4& tint)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        gShaderPipe->DrawScreenRect(0.0f, 0.0f, 1280.0f, 720.0f, nullptr, tint, 0.0f, 0.0f, 1.0f, 1.0f,
                                    pixelSlot, vertexSlot, 0.0f);
        return ReadPixel(640, 360);
    }

    ScopedFileRoots mRoots;
    TempFolder mAssets;
};

TEST_F(ShaderPairTest, APairWithAnEmptyStageOrAFailedLinkDrawsNothingAndIsLoggedOnce)
{
    struct Case
    {
        int vertexSlot;
        int pixelSlot;
        const char* reason;
    };
    const Case cases[] = {
        {1, 2, "the pixel slot has no compiled shader"},  // a slot without a file name
        {1, 0, "the pixel slot has no compiled shader"},  // a file that is missing
        {4, 1, "the vertex slot has no compiled shader"}, // a slot without a file name
        {0, 1, "the vertex slot has no compiled shader"}, // a file that does not compile
        {1, 56, "the link failed: "},
    };
    const Vector4 red = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    const Vector4 green = VectorSet(0.0f, 1.0f, 0.0f, 1.0f);
    for (const Case& c : cases)
    {
        const std::string pair = "vertex slot " + std::to_string(c.vertexSlot) + " (";
        LogCapture log;
        // A pair that draws is current first, so a stale program would show.
        ASSERT_TRUE(Near(Fill(1, 1, red), 255, 0, 0)) << "the working pair";
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const std::array<int, 4> pixel = Fill(c.vertexSlot, c.pixelSlot, green);
            EXPECT_TRUE(Near(pixel, 0, 0, 0)) << pair << pixel[0] << " " << pixel[1] << " " << pixel[2];
        }
        EXPECT_EQ(gShaderPipe->GetProgram(c.vertexSlot, c.pixelSlot), kUnusableProgram);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << pair;
        const std::vector<std::string> lines = log.LinesWith(pair);
        EXPECT_EQ(lines.size(), 1u) << pair;
        for (const std::string& line : lines)
        {
            EXPECT_EQ(line.rfind("1 ", 0), 0u) << line;
            EXPECT_NE(line.find("pixel slot " + std::to_string(c.pixelSlot) + " ("), std::string::npos) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        }
    }
    // The working pair still draws afterwards.
    EXPECT_TRUE(Near(Fill(1, 1, red), 255, 0, 0));
}

// Slots outside the tables select no program either: the pair drawn before
// them must not draw in their place.
TEST_F(ShaderPairTest, SlotsOutsideTheTablesDrawNothing)
{
    const int pairs[][2] = {{-1, 1}, {1, -1}, {kVertexShaderSlots, 1}, {1, kPixelShaderSlots}};
    const Vector4 red = VectorSet(1.0f, 0.0f, 0.0f, 1.0f);
    const Vector4 green = VectorSet(0.0f, 1.0f, 0.0f, 1.0f);
    for (const auto& pair : pairs)
    {
        ASSERT_TRUE(Near(Fill(1, 1, red), 255, 0, 0)) << "the working pair";
        const std::array<int, 4> pixel = Fill(pair[0], pair[1], green);
        EXPECT_TRUE(Near(pixel, 0, 0, 0)) << pair[0] << ", " << pair[1] << ": " << pixel[0] << " " << pixel[1];
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(ShaderLoading, AMissingOrBrokenFileLeavesOnlyItsSlotEmpty)
{
    OpenGameWindow();
    ScopedFileRoots roots;
    TempFolder assets;
    std::filesystem::create_directories(assets / "Shaders");
    WriteText(assets / "Shaders/ScreenVertex.glsl.vert", "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
    WriteText(assets / "Shaders/ScreenPixel.glsl.frag", "#version 330 core\nthis is not glsl\n");
    FileSystem::Instance()->SetPaths(assets.Path() + "/", "");

    // The device layer loads each slot into the running pipe, as at start-up.
    ASSERT_NO_THROW(gShaderPipe->LoadShaders());
    EXPECT_GE(gShaderPipe->mVertexShaders[1]->mVertexName, 0);
    EXPECT_EQ(gShaderPipe->mPixelShaders[1]->mPixelName, -1);
    EXPECT_EQ(gShaderPipe->mVertexShaders[0]->mVertexName, -1);
    EXPECT_EQ(gShaderPipe->mPixelShaders[0]->mPixelName, -1);
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

TEST(ShaderLoading, ACompileFailureRaisesTheInfoLogWithTheShaderPrefix)
{
    OpenGameWindow();
    Shader shader;
    shader.mSource = "#version 330 core\nvoid main() { undefined_call(); }\n";
    try
    {
        shader.Compile(1);
        FAIL() << "no exception";
    }
    catch (const ShaderCompilerException& error)
    {
        EXPECT_EQ(error.GetMessage().rfind("Shader: ", 0), 0u);
        EXPECT_GT(error.GetMessage().size(), 8u);
    }
    EXPECT_EQ(shader.mPixelName, -1);
    EXPECT_EQ(shader.mKind, 1);
}

TEST_F(ShaderPipeTest, SetWorldSendsTheCameraConstantsAndNothingWithoutACamera)
{
    const float marker[16] = {9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f,
                              9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f};
    gGX.SetVertexShaderConstant(4, marker, 4);
    gShaderPipe->SetCamera(nullptr);
    gShaderPipe->SetWorld(MatrixTranslation(1.0f, 2.0f, 3.0f), 1, 0.0f, 0.0f, 10.0f);
    EXPECT_EQ(gShaderPipe->mVertexConstants[4].mValues[5], 9.0f);

    Camera camera;
    camera.SetViewport(0, 0, 1280, 720);
    camera.mPosition = VectorSet(0.0f, 0.0f, -80.0f, 1.0f);
    camera.BuildMatrices();
    gShaderPipe->SetCamera(&camera);
    const Matrix4x4 world = MatrixTranslation(1.0f, 2.0f, 3.0f);
    gShaderPipe->SetWorld(world, 1, 0.0f, 0.0f, 10.0f);
    // Register 4 holds the transpose of world x view x projection, so
    // element (r, c) of the product sits at c * 4 + r.
    const Matrix4x4 product = world * camera.mView * camera.mProjection;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_FLOAT_EQ(gShaderPipe->mVertexConstants[4].mValues[c * 4 + r], product.m[r][c]);
        }
    }
    // The camera position in the object's own space.
    EXPECT_FLOAT_EQ(gShaderPipe->mVertexConstants[20].mValues[0], -1.0f);
    EXPECT_FLOAT_EQ(gShaderPipe->mVertexConstants[20].mValues[2], -83.0f);
    gShaderPipe->SetCamera(nullptr);
}
