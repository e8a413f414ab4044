#pragma once

#include "render/GXShaderState.h"

class Texture;
struct Vector4;

// Fixed vertex- and pixel-shader slot tables and the screen drawing helpers.
// The device layer keeps its register tables, caches and framebuffers in the
// GXShaderState part of this object.
class ShaderPipe : public GXShaderState
{
public:
    ShaderPipe();

    // Loads one source file per slot from "Shaders/".
    void LoadShaders();

    void DrawScreenRect(float x, float y, float width, float height, Texture* texture,
                        const Vector4& colour, float u0, float v0, float u1, float v1,
                        int pixelShader, int vertexShader, float depth);
    void DrawScreenRectNoDepth(float x, float y, float width, float height, float u0, float v0,
                               float u1, float v1, int pixelShader, int vertexShader, float depth);
};

extern ShaderPipe* gShaderPipe;
