#version 330 core
// Particle tank sprites drawn as point sprites sized by distance.
// Vertex layout: the particle tank sprite record.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec4 inPositionSize;
layout(location = 1) in vec4 inColor;
layout(location = 2) in vec4 inFrameData;
layout(location = 3) in vec4 inUnused;

uniform mat4 g_matWorldViewProj;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPositionSize.xy, 0.0, 1.0) * g_matWorldViewProj;
    vColor = inColor;
    vParam = vec4(inPositionSize.w, inFrameData.x, inFrameData.y, inFrameData.z);
    // The record's size is scaled so that dividing by the distance gives pixels.
    gl_PointSize = clamp(inPositionSize.z / max(gl_Position.w, 0.001), 0.0, 512.0);
    vScreen = gl_Position;
}
