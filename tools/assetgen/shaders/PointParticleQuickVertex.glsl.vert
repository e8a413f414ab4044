#version 330 core
// Pool particles: motion, growth, rotation and fading computed from the start values and the age.
// Vertex layout: the 96-byte pool particle.
// Matrices arrive transposed, so points multiply on the left (row vectors).

layout(location = 0) in vec4 inPosVel;
layout(location = 1) in vec4 inSizeGrowAccBirth;
layout(location = 2) in vec4 inGravityRotation;
layout(location = 3) in vec4 inFrameCellLife;
layout(location = 4) in vec4 inColor;
layout(location = 5) in vec4 inColorChange;

uniform mat4 g_matWorldViewProj;
uniform vec4 g_particletime;

#include "vertex_outputs.glsl"

void main()
{
    #include "vertex_output_defaults.glsl"
    float birth = inSizeGrowAccBirth.w;
    float age = g_particletime.x - birth;
    float lifetime = inFrameCellLife.w * 0.1;
    // Free and expired records are drawn with no size.
    bool alive = birth > 0.0 && age >= 0.0 && age <= lifetime;
    float damping = max(1.0 + inSizeGrowAccBirth.z * age, 0.0);
    vec2 position = inPosVel.xy + inPosVel.zw * age * damping;
    position.y -= 0.5 * inGravityRotation.x * age * age;
    float size = max(inSizeGrowAccBirth.x + inSizeGrowAccBirth.y * age, 0.0);
    gl_Position = vec4(position, 0.0, 1.0) * g_matWorldViewProj;
    gl_PointSize = alive ? clamp(size * 3600.0 / max(gl_Position.w, 0.001), 0.0, 512.0) : 0.0;
    vColor = clamp(inColor + inColorChange * age, 0.0, 1.0);
    float rotation = inGravityRotation.y + inGravityRotation.z * age * exp(inGravityRotation.w * age);
    vParam = vec4(rotation, inFrameCellLife.x, inFrameCellLife.y, alive ? 1.0 : 0.0);
    vScreen = gl_Position;
}
