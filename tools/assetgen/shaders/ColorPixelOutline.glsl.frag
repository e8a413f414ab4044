#version 330 core
// Quads with a weight per corner and an overlay picture over them.

in vec2 vUV;
in vec4 vColor;

uniform sampler2D DiffTexture;
uniform sampler2D OverlayTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffTexture, vUV);
    vec4 overlay = texture(OverlayTexture, vUV);
    vec3 colour = mix(texel.rgb, overlay.rgb * g_vOutlineColor.rgb, overlay.a);
    fragColor = vec4(colour, max(texel.a, overlay.a) * clamp(vColor.a, 0.0, 1.0)) * g_vHue;
}
