#include "render/Render.h"
#include "render/RenderException.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(Render, SingletonSizeAndScale)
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

TEST(Render, ClearWithoutAContextRaisesNotInitialized)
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

TEST(Render, WindowOpensAGl33CoreContext)
{
    Render* render = Render::Instance();
    render->SetResolution(1280, 720);
    render->SetFullscreen(0);
    render->CreateWindow();
    ASSERT_TRUE(render->IsInitialized());

    int major = 0;
    int minor = 0;
    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major * 10 + minor, 33);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);
    EXPECT_STREQ(SDL_GetWindowTitle(render->GetDevice()->GetWindow()), "KELPEngine");

    render->Clear(0.0f, 0.0f, 1.0f, 1.0f); // with a context it only sets the colour
    render->SwapWindow();
}
