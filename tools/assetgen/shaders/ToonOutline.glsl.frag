#version 330 core
// Characters, the outline pass: the shell behind the body in a dark shade of the type's picture, with the burrowing and
// fire-blast tint glowing through it.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_glow;
uniform vec4 g_vals;

out vec4 fragColor;

void main()
{
    vec3 picture = texture(DiffTexture, vUV).rgb;
    fragColor = vec4(picture * clamp(g_vals.w, 0.0, 1.0) + g_glow.rgb, 1.0);
}
