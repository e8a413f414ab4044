#version 330 core
// Textured squares and rectangles placed in the world.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

uniform mat4 g_matWorldViewProj;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord;
    vLocalPos = inPosition;
    vScreen = gl_Position;
}
