// The camera and the lights under a real GL context: a projected world point
// against where a draw lands, the camera and light constants reaching their
// uniforms, point lights brightening the game's lit world quads, and program
// switches that leave no GL error behind.

#include "QuadTestEnv.h"

#include "core/math/MathUtil.h"
#include "frontend/FrameSettingsFill.h"
#include "render/LightManager.h"
#include "world/Level.h"

#include <cmath>

namespace
{

// A program that keeps every camera and light uniform alive.
const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
uniform mat4 g_matWorldViewProj;
uniform mat4 g_matView;
uniform mat4 g_matProjection;
uniform vec4 g_cameraPosition;
uniform vec4 g_mainLightDir;
uniform vec4 g_mainLightDir2;
out vec4 vSum;
void main()
{
    vSum = g_cameraPosition + g_mainLightDir + g_mainLightDir2;
    gl_Position = vec4(inPosition, 1.0) * g_matWorldViewProj * g_matView * g_matProjection;
}
)";
const char* const kPixelSource = R"(#version 330 core
in vec4 vSum;
uniform vec4 gVerticalLighting;
uniform vec4 g_ambient;
uniform vec4 g_mainLightColor;
uniform vec4 g_mainLightColor2;
uniform vec4 g_NumLights;
uniform vec4 g_vLightPos[14];
uniform vec4 g_vLightColor[14];
out vec4 fragColor;
void main()
{
    vec4 sum = vSum + gVerticalLighting + g_ambient + g_mainLightColor + g_mainLightColor2 + g_NumLights;
    for (int i = 0; i < 14; ++i)
    {
        sum += g_vLightPos[i] + g_vLightColor[i];
    }
    fragColor = sum;
}
)";

std::array<float, 16> Uniform(GLuint program, const char* name)
{
    std::array<float, 16> values = {};
    const GLint location = glGetUniformLocation(program, name);
    EXPECT_GE(location, 0) << name;
    if (location >= 0)
    {
        glGetUniformfv(program, location, values.data());
    }
    return values;
}

// Register (r, c) of a transposed matrix upload sits at c * 4 + r.
void ExpectTransposedUpload(const std::array<float, 16>& uniform, const Matrix4x4& matrix, const char* name)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            EXPECT_NEAR(uniform[c * 4 + r], matrix.m[r][c], 1e-5f) << name << " " << r << ", " << c;
        }
    }
}

class CameraLightGLTest : public QuadTest
{
protected:
    void TearDown() override
    {
        delete gLevel;
        gLevel = nullptr;
        gShaderPipe->SetCamera(nullptr);
        QuadTest::TearDown();
    }
};
} // namespace

TEST_F(CameraLightGLTest, AProjectedWorldPointIsWhereItsDrawLands)
{
    mCamera.SetViewport(0, 0, 1280, 720);
    mCamera.mPosition = VectorSet(4.0f, -2.0f, -60.0f, 1.0f);
    mCamera.mLookAt = VectorSet(4.0f, -2.0f, 0.0f, 1.0f);
    mCamera.BuildMatrices();
    gShaderPipe->SetCamera(&mCamera);

    const Vector4 centre = VectorSet(11.0f, 3.0f, 0.0f, 1.0f);
    gShaderPipe->DrawWorldSquare(centre, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, gShaderPipe->mWhiteTexture,
                                 kWhite, nullptr, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, 0, 0, 0);
    std::vector<uint8_t> pixels(1280 * 720 * 4);
    glReadPixels(0, 0, 1280, 720, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    // The middle of the lit pixels, in window rows from the top.
    int minX = 1280, maxX = -1, minY = 720, maxY = -1;
    for (int y = 0; y < 720; ++y)
    {
        for (int x = 0; x < 1280; ++x)
        {
            if (pixels[(static_cast<size_t>(y) * 1280 + x) * 4] > 128)
            {
                const int top = 719 - y;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, top);
                maxY = std::max(maxY, top);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "nothing was drawn";
    const Vector4 predicted = mCamera.WorldToScreen(centre);
    EXPECT_NEAR((minX + maxX + 1) * 0.5f, predicted.x, 1.5f);
    EXPECT_NEAR((minY + maxY + 1) * 0.5f, predicted.y, 1.5f);
    // One unit at distance 60 is h / 60 of the half height.
    const float unit = 360.0f / std::tan(3.14159265f / 16.0f) / 60.0f;
    EXPECT_NEAR(maxY - minY + 1, unit, 2.0f);
}

TEST_F(CameraLightGLTest, CameraAndLightConstantsReachTheirUniforms)
{
    const GLuint program = BuildProgram(kVertexSource, kPixelSource);
    gGX.RegisterProgram(static_cast<int32_t>(program));
    gGX.UseProgram(static_cast<int32_t>(program), -1, -1);

    mCamera.SetViewport(0, 0, 1280, 720);
    mCamera.mOffset = VectorSet(0.0f, 3.0f, -50.0f, 0.0f);
    mCamera.mLookAt = VectorSet(20.0f, 10.0f, 0.0f, 1.0f);
    mCamera.Update(0.0f, 2, 0);
    ExpectTransposedUpload(Uniform(program, "g_matView"), mCamera.mView, "g_matView");
    ExpectTransposedUpload(Uniform(program, "g_matProjection"), mCamera.mProjection, "g_matProjection");
    ExpectTransposedUpload(Uniform(program, "g_matWorldViewProj"), mCamera.mView * mCamera.mProjection,
                           "g_matWorldViewProj");

    gShaderPipe->SetCamera(&mCamera);
    gLevel = new Level();
    // The level's frame hands the renderer its lights.
    FillFrameSettings();
    LightManager* lights = gLevel->mLightManager;
    lights->mMainLightDir = VectorSet(0.0f, -1.0f, 0.0f, 0.0f);
    lights->AddLight(VectorSet(27.0f, 5.0f, 0.0f, 1.0f), VectorSet(0.5f, 0.25f, 1.0f, 1.0f), 2.0f, 6.0f, 0, 1.0f,
                     0.0f, 0.0f);
    const Matrix4x4 world = MatrixTranslation(25.0f, 5.0f, 0.0f);
    gShaderPipe->SetWorld(world, 1, 25.0f, 5.0f, 3.0f);
    ExpectTransposedUpload(Uniform(program, "g_matWorldViewProj"), world * mCamera.mView * mCamera.mProjection,
                           "g_matWorldViewProj");
    const auto camera = Uniform(program, "g_cameraPosition");
    EXPECT_NEAR(camera[0], 20.0f - 25.0f, 1e-4f);
    EXPECT_NEAR(camera[1], 13.0f - 5.0f, 1e-4f);
    EXPECT_NEAR(camera[2], -50.0f, 1e-4f);
    EXPECT_NEAR(Uniform(program, "g_mainLightDir")[1], -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Uniform(program, "g_ambient")[0], 0.3f);
    EXPECT_EQ(Uniform(program, "g_NumLights")[0], 1.0f);
    const auto position = Uniform(program, "g_vLightPos[0]");
    EXPECT_NEAR(position[0], 2.0f, 1e-5f);
    EXPECT_NEAR(position[1], 0.0f, 1e-5f);
    EXPECT_NEAR(position[2], -1.0f, 1e-5f);
    EXPECT_EQ(position[3], 2.0f);
    const auto colour = Uniform(program, "g_vLightColor[0]");
    EXPECT_EQ(colour[2], 1.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.25f);
    EXPECT_EQ(Uniform(program, "g_vLightColor[1]")[0], 0.0f);

    lights->mVerticalLighting = VectorSet(0.0f, 1.0f, 8.0f, 0.0f);
    gShaderPipe->SetDefaultStates();
    EXPECT_FLOAT_EQ(Uniform(program, "gVerticalLighting")[2], 0.125f);
    // Without a level the default states leave it as it was.
    delete gLevel;
    gLevel = nullptr;
    gShaderPipe->SetDefaultStates();
    EXPECT_FLOAT_EQ(Uniform(program, "gVerticalLighting")[2], 0.125f);
    glDeleteProgram(program);
}

TEST_F(CameraLightGLTest, APointLightBrightensTheLitQuadByDistance)
{
    UseCamera();
    gLevel = new Level();
    // The level's frame hands the renderer its lights.
    FillFrameSettings();
    LightManager* lights = gLevel->mLightManager;
    // Only the point light lights the quad.
    lights->mAmbientColor = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    lights->mMainLightColor = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);
    lights->mMainLightColor2 = VectorSet(0.0f, 0.0f, 0.0f, 1.0f);

    struct Case
    {
        float inner, outer;
        float distance; // from the light, in world units to the right
        int red;
    };
    // Full inside the inner radius, fading linearly to 0 at the outer one;
    // equal radii give a hard edge.
    const Case cases[] = {{2, 6, 0, 255}, {2, 6, 4, 128}, {2, 6, 5, 64}, {3, 3, 2, 255}, {3, 3, 4, 0}};
    for (const Case& c : cases)
    {
        PointLight* light =
            lights->AddLight(VectorSet(0, 0, 0, 1), VectorSet(1.0f, 0.0f, 0.0f, 1.0f), c.inner, c.outer, 0, 1.0f,
                             0.0f, 0.0f);
        ASSERT_NE(light, nullptr);
        glClear(GL_COLOR_BUFFER_BIT);
        // The constants are stored now and reach the quad's program when it is selected.
        gShaderPipe->SetWorld(MatrixIdentity(), 1, 0.0f, 0.0f, 6.0f);
        gShaderPipe->DrawWorldSquare(VectorSet(0, 0, 0, 1), VectorSet(0, 0, 0, 0), 12.0f,
                                     gShaderPipe->mWhiteTexture, kWhite, gShaderPipe->mWhiteTexture, 0.0f, 0.0f, 1.0f,
                                     1.0f, nullptr, 0, 0, 0);
        const int x = static_cast<int>(std::lround(640.0f + c.distance * kPixelsPerUnit));
        const auto pixel = ScreenPixel(x, 360);
        EXPECT_NEAR(pixel[0], c.red, 4) << c.inner << " " << c.outer << " at " << c.distance;
        EXPECT_EQ(pixel[1], 0);
        lights->RemoveLight(light);
    }
}

TEST_F(GLTest, SwitchingToAProgramWithNeverSetMatrixRegistersRaisesNoError)
{
    const GLuint program = BuildProgram(kVertexSource, kPixelSource);
    gGX.RegisterProgram(static_cast<int32_t>(program));
    for (ShaderConstant& constant : gShaderPipe->mVertexConstants)
    {
        constant = ShaderConstant();
    }
    for (ShaderConstant& constant : gShaderPipe->mPixelConstants)
    {
        constant = ShaderConstant();
    }
    // A value the program already holds must survive the switch.
    glUseProgram(program);
    const float held[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2};
    glUniformMatrix4fv(glGetUniformLocation(program, "g_matView"), 1, GL_FALSE, held);
    glUseProgram(0);
    while (glGetError() != GL_NO_ERROR)
    {
    }

    gGX.UseProgram(static_cast<int32_t>(program), -1, -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Uniform(program, "g_matView")[0], 2.0f);

    // A matrix set while another program is current arrives on the switch back.
    gGX.UseProgram(0, -1, -1);
    float stored[16] = {};
    for (int i = 0; i < 16; ++i)
    {
        stored[i] = static_cast<float>(i + 1);
    }
    gGX.SetVertexShaderConstant(12, stored, 4);
    gGX.UseProgram(static_cast<int32_t>(program), -1, -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(Uniform(program, "g_matView")[5], 6.0f);
    gGX.UseProgram(0, -1, -1);
    glDeleteProgram(program);
}
