#version 330 core
// Background scenery quads and strips placed in the 3-D backdrop.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

uniform mat4 g_matWorldViewProj;
uniform vec4 gRenderInfoVert;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    // The plate pass pushes its quads slightly back so scenery stays in front.
    position.z += gRenderInfoVert.x * 0.01;
    gl_Position = vec4(position, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord;
    vLocalPos = position;
    vScreen = gl_Position;
}
