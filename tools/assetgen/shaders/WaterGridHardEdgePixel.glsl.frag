#version 330 core
// Level objects as hard edges in the liquid obstacle image: their outline direction and full coverage.

in vec2 vUV;
in vec3 vNormal;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    float coverage = texture(DiffTexture, vUV).a;
    vec2 direction = length(vNormal.xy) > 0.0 ? normalize(vNormal.xy) : vec2(0.0);
    fragColor = vec4(direction * 0.5 + 0.5, 1.0, max(coverage, 1.0)) * g_vHue;
}
