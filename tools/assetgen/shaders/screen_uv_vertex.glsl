/// Rectangles already in device coordinates that hand on their screen position (0..1) in vParam.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec2 inTexCoord;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    gl_Position = vec4(inPosition, 1.0);
    vUV = inTexCoord;
    vParam = vec4(inPosition.xy * 0.5 + 0.5, 0.0, 0.0);
    vScreen = gl_Position;
}
