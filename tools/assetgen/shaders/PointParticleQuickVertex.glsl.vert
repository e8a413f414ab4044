#version 330 core
// Pool particles: motion, growth, rotation, colour, frames and lifetime worked
// out from the start values and the age. Vertex layout: the 96-byte pool
// particle as six 4-float attributes. Matrices arrive transposed, so points
// multiply on the left (row vectors).
//
// Rates per 1/60 s (velocity, acceleration, gravity, colour change) run on
// ticks = age x 60; growth, rotation speed and its damping are per second.
// The colour change and the rotation damping are stored negated, so both are
// added as they stand.

layout(location = 0) in vec4 inPosVel;           // x, y, vx, vy
layout(location = 1) in vec4 inSizeGrowAccBirth; // size, growth, acceleration, birth
layout(location = 2) in vec4 inGravityRotation;  // gravity, rotation, rotation speed, damping
layout(location = 3) in vec4 inFrameCellLife;    // frame data, cell, 0, lifetime (tenths of a second)
layout(location = 4) in vec4 inColor;
layout(location = 5) in vec4 inColorChange;

uniform mat4 g_matWorldViewProj;
uniform vec4 g_particletime;

#include "vertex_outputs.glsl"

// The distance covered in the ticks by a speed that grows by the factor
// (1 + acceleration) every tick.
float Travel(float acceleration, float ticks)
{
    float k = log(max(1.0 + acceleration, 1.0e-4));
    return abs(k) < 1.0e-5 ? ticks : (exp(k * ticks) - 1.0) / k;
}

void main()
{
    #include "vertex_output_defaults.glsl"
    float birth = inSizeGrowAccBirth.w;
    float age = g_particletime.x - birth;
    float lifetime = inFrameCellLife.w;
    float ticks = age * 60.0;
    float size = inSizeGrowAccBirth.x + inSizeGrowAccBirth.y * age;
    // A free record (birth not above 0), one born after the clock wrapped,
    // one past its lifetime and one shrunk away leave no pixel.
    bool alive = birth > 0.0 && age >= 0.0 && (lifetime >= 9999.0 || age <= lifetime * 0.1) && size > 0.0;

    vec2 position = inPosVel.xy + inPosVel.zw * Travel(inSizeGrowAccBirth.z, ticks);
    position.y += 0.5 * inGravityRotation.x * ticks * ticks;
    gl_Position = vec4(position, 0.0, 1.0) * g_matWorldViewProj;
    gl_PointSize = alive ? clamp(size * 3600.0 / max(gl_Position.w, 0.001), 0.0, 512.0) : 0.0;
    if (!alive)
    {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0); // outside the clip volume
    }
    vColor = clamp(inColor + inColorChange * ticks, 0.0, 1.0);

    // The rotation speed decays as exp(damping x age).
    float damping = inGravityRotation.w;
    float turned = abs(damping) < 1.0e-5 ? age : (exp(damping * age) - 1.0) / damping;
    float rotation = inGravityRotation.y + inGravityRotation.z * turned;

    // Frame data: the frame count, and in hundredths the fixed frame (one
    // frame) or the speed (several, run through once in 0.8 x count / speed
    // seconds, the particle's lifetime).
    float count = floor(abs(inFrameCellLife.x));
    float hundredths = floor(fract(abs(inFrameCellLife.x)) * 100.0 + 0.5);
    float frame = count > 1.0 ? min(floor(age * hundredths / 0.8), count - 1.0) : hundredths;
    // Cell: its width in 1/1024 of the atlas, and its row's top as a fraction
    // of the atlas; frames run along the row and on into the next rows.
    float cellSize = floor(inFrameCellLife.y) / 1024.0;
    float along = frame * cellSize;
    vUV = vec2(fract(along), fract(inFrameCellLife.y) + floor(along) * cellSize);
    vUV2 = vec2(cellSize, 0.0);
    vParam = vec4(rotation, alive ? 1.0 : 0.0, 0.0, 0.0);
    vScreen = gl_Position;
}
