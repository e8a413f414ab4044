#include "render/ShaderPipe.h"

ShaderPipe* gShaderPipe = nullptr;

ShaderPipe::ShaderPipe() = default;

void ShaderPipe::LoadShaders()
{
}

void ShaderPipe::DrawScreenRect(float, float, float, float, Texture*, const Vector4&, float, float,
                                float, float, int, int, float)
{
}

void ShaderPipe::DrawScreenRectNoDepth(float, float, float, float, float, float, float, float, int,
                                       int, float)
{
}
