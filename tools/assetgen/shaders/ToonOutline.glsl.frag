#version 330 core
// The outline and glow pass of characters: the outline colour where the character is.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;
uniform vec4 g_glow;

out vec4 fragColor;

void main()
{
    float coverage = texture(DiffTexture, vUV).a;
    vec3 colour = g_vOutlineColor.rgb + g_glow.rgb;
    fragColor = vec4(colour, coverage * g_vOutlineColor.a) * g_vHue;
}
