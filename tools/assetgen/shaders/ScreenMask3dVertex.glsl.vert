#version 330 core
// Background scenery quads and strips placed in the 3-D backdrop.
// Vertex layout: position, texture coordinate.
// Matrices arrive transposed, so points multiply on the left (row vectors).
//
// gRenderInfoVert: while the plate draws (1, 0, 0, 0), which pushes its
// quads slightly back so the scenery stays in front. The menus' title
// scenery sets (mirror, height scale, depth scale, 0): the mirror factor -1
// turns the scenery over across x = 0, the middle of the scene's view, so
// one world frames the window from both sides; the height scale draws it
// lower and the depth scale farther back (the first screen shows it low and
// distant, the lists taller and nearer). Without the scale values (y at 0)
// the scenery is drawn as it stands.

layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

uniform mat4 g_matWorldViewProj;
uniform vec4 gRenderInfoVert;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    vec3 position = inPosition;
    if (gRenderInfoVert.y > 0.0)
    {
        float mirror = gRenderInfoVert.x < 0.0 ? -1.0 : 1.0;
        position.x *= mirror;
        position.y *= gRenderInfoVert.y;
        position.z *= gRenderInfoVert.z;
    }
    else
    {
        position.z += gRenderInfoVert.x * 0.01;
    }
    gl_Position = vec4(position, 1.0) * g_matWorldViewProj;
    vUV = inTexCoord;
    vLocalPos = position;
    vScreen = gl_Position;
}
