#version 330 core
// Menu icon parts, second pass: the picture in the part colour (already
// brightened by the caller), lifted toward white by the button's highlight.

in vec2 vUV;

uniform sampler2D DiffuseTexture;
uniform vec4 g_vHue;
uniform vec4 gRenderInfo; // x the button's highlight, 0..1

out vec4 fragColor;

void main()
{
    vec4 texel = texture(DiffuseTexture, vUV) * g_vHue;
    float lift = 0.2 * clamp(gRenderInfo.x, 0.0, 1.0);
    vec3 colour = texel.rgb + (vec3(1.0) - clamp(texel.rgb, 0.0, 1.0)) * lift;
    fragColor = vec4(colour, texel.a);
}
