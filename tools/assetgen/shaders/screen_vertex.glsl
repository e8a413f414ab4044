/// Rectangles already in device coordinates.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0);
    vUV = inTexCoord;
    vScreen = gl_Position;
}
