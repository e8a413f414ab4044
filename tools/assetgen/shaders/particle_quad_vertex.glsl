/// The particle tank quad: a frame cell of the strip picked per vertex.
layout(location = 0) in vec4 inPosition;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec4 inTexValues;
layout(location = 3) in vec4 inFrameData;

uniform mat4 g_matWorldViewProj;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition.xyz, 1.0) * g_matWorldViewProj;
    vColor = inColor;
    // Frame animation: the frame picks a cell of width mTexWidth in the strip.
    float cells = max(inFrameData.x, 1.0);
    float cell = floor(mod(inFrameData.y * 100.0 + 0.5, cells));
    vUV = vec2(inTexValues.x, inTexValues.y);
    vUV2 = vec2((cell + inTexValues.x) / cells, inTexValues.y);
    vParam = vec4(inTexValues.z, inTexValues.w, cell, cells);
    vLocalPos = inPosition.xyz;
    vScreen = gl_Position;
}
