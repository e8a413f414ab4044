#include "render/Render.h"
#include "render/RenderException.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
// Each test gets a Render of its own, as the game has at start-up. Whatever
// it opened is closed afterwards and the Render that earlier tests of this
// process use (with its window and context, if they opened one) is back and
// current.
class RenderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSaved = gRender;
        gRender = nullptr;
    }

    void TearDown() override
    {
        if (gRender != nullptr)
        {
            RenderDevice* device = gRender->GetDevice();
            if (device->GetContext() != nullptr)
            {
                SDL_GL_DeleteContext(device->GetContext());
            }
            if (device->GetWindow() != nullptr)
            {
                SDL_DestroyWindow(device->GetWindow());
            }
            delete device;
            delete gRender;
        }
        gRender = mSaved;
        if (gRender != nullptr && gRender->IsInitialized())
        {
            SDL_GL_MakeCurrent(gRender->GetDevice()->GetWindow(), gRender->GetDevice()->GetContext());
        }
    }

    Render* mSaved = nullptr;
};
} // namespace

TEST_F(RenderTest, SingletonSizeAndScale)
{
    Render* render = Render::Instance();
    EXPECT_EQ(render, Render::Instance());
    EXPECT_EQ(render->GetWidth(), 0.0f);
    EXPECT_EQ(render->GetName(), "KELPEngine");
    EXPECT_FALSE(render->IsInitialized());

    render->SetResolution(1920, 1080);
    EXPECT_FLOAT_EQ(render->GetScale(), 1.5f);
    EXPECT_FLOAT_EQ(render->GetHeight(), 1080.0f);
    render->SetResolution(1280, 720);
    EXPECT_FLOAT_EQ(render->GetScale(), 1.0f);
}

TEST_F(RenderTest, ClearWithoutAContextRaisesNotInitialized)
{
    try
    {
        Render::Instance()->Clear(0, 0, 0, 1);
        FAIL() << "expected RenderNotInitializedException";
    }
    catch (const RenderNotInitializedException& error)
    {
        EXPECT_EQ(error.GetMessage(), "Render: No Render Initialized");
    }
}

TEST(Render, ExceptionMessagesAreKeptThroughCopies)
{
    ShaderCompilerException compile;
    compile.SetMessage("0:12: syntax error");
    const ShaderCompilerException copy(compile);
    EXPECT_EQ(copy.GetMessage(), "Shader: 0:12: syntax error");
    EXPECT_EQ(ShaderException().GetMessage(), "");

    RenderException render;
    render.SetMessage("x");
    EXPECT_EQ(RenderException(render).GetMessage(), "Render: x");
}

TEST_F(RenderTest, WindowOpensAGl33CoreContext)
{
    Render* render = Render::Instance();
    render->SetResolution(1280, 720);
    render->SetFullscreen(0);
    render->CreateWindow();
    ASSERT_TRUE(render->IsInitialized());
    ASSERT_EQ(SDL_GL_GetCurrentContext(), render->GetDevice()->GetContext());

    // What the driver made, not what was asked for: a core context of
    // version 3.3 or a later one that keeps every 3.3 core feature.
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_EQ(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT, 0);
    EXPECT_STREQ(SDL_GetWindowTitle(render->GetDevice()->GetWindow()), "KELPEngine");

    render->Clear(0.0f, 0.0f, 1.0f, 1.0f); // with a context it only sets the colour
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[2], 1.0f);
    render->SwapWindow();
}
