#version 330 core
// Character pictures with a glow around them.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform sampler2D GlowTexture;
uniform vec4 g_vHue;
uniform vec4 g_glow;
uniform vec4 gGlowAngle;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV);
    vec4 glow = texture(GlowTexture, vUV);
    vec3 colour = texel.rgb + glow.rgb * glow.a * (1.0 - texel.a);
    fragColor = vec4(colour, max(texel.a, glow.a)) * g_vHue;
}
