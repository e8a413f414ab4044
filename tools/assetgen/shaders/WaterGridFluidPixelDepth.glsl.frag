#version 330 core
// Writes the liquid grid's depth from its first picture where its second picture has liquid.

in vec2 vUV;

uniform sampler2D DepthTexture;
uniform sampler2D MaskTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    float depth = texture(DepthTexture, vUV).r;
    float mask = texture(MaskTexture, vUV).a;
    if (mask <= 0.0)
    {
        discard;
    }
    gl_FragDepth = clamp(depth, 0.0, 1.0);
    fragColor = vec4(depth, depth, depth, mask) * g_vHue;
}
