/*
 * Small helpers that guard the render globals with null checks and clear a corner of the bound
 * target through the GL scissor box.
 */
#include "frontend/ScenePass.h"

#include "editor/Editor.h"
#include "render/GX.h"
#include "render/PredicatedTiling.h"
#include "render/Render.h"

#include <GL/glew.h>

namespace scene_pass
{
bool HasRenderer()
{
    return gRender != nullptr && gRender->IsInitialized();
}

Texture* MainScreenTarget()
{
    return gPredicatedTiling != nullptr ? gPredicatedTiling->mSceneTarget : nullptr;
}

Camera* OffscreenCamera()
{
    return gEditor != nullptr ? gEditor->mOffscreenCamera : nullptr;
}

void ScissorTopLeft(int32_t w, int32_t h)
{
    // GL counts scissor rows from the bottom, so with 720 rows and h = 256 the box starts at row
    // 464.
    const int32_t height = gRender != nullptr ? static_cast<int32_t>(gRender->GetHeight()) : h;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, height - h, w, h);
}

void ClearTopLeft(int32_t w, int32_t h)
{
    ScissorTopLeft(w, h);
    ClearColourToTransparent();
    glDisable(GL_SCISSOR_TEST);
}
} // namespace scene_pass
