#version 330 core
// The window-sized liquid composite; the second rectangle maps the camera's view of the level.
// Vertex layout: position, texture coordinate, second texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec2 inTexCoord2;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0);
    vUV = inTexCoord;
    vUV2 = inTexCoord2;
    vScreen = gl_Position;
}
