#version 330 core
// Screen rectangles that also hand their device position to the pixel shader.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0);
    vUV = inTexCoord;
    vParam = vec4(inPosition.xy, inPosition.z, 1.0);
    vScreen = gl_Position;
}
