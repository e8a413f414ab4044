/// Quads already in device coordinates that hand on their blend and drift pair.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec2 inParam;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0);
    vUV = inTexCoord;
    vParam = vec4(inParam, 0.0, 0.0);
    vScreen = gl_Position;
}
