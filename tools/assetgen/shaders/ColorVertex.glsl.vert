#version 330 core
// World quads with a weight per corner.
// Vertex layout: position, texture coordinate, colour.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColor;

uniform mat4 g_matWorldViewProj;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord;
    vColor = inColor;
    vLocalPos = inPosition;
    vScreen = gl_Position;
}
