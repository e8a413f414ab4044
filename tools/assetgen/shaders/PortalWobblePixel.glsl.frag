#version 330 core
// Portals: the picture wobbling with time.

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 g_morphtime;

out vec4 fragColor;

void main()
{
    vec2 centre = vUV - 0.5;
    float wobble = sin(length(centre) * 20.0 - g_morphtime.x * 4.0) * 0.01;
    fragColor = texture(DiffTexture, vUV + centre * wobble) * g_vHue;
}
