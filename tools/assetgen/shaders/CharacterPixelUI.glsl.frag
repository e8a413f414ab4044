#version 330 core
// Menu character icons: the character over its outline.

in vec2 vUV;

uniform sampler2D OutlineTexture;
uniform sampler2D MainTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;

out vec4 fragColor;

void main()
{
    vec4 outline = texture(OutlineTexture, vUV);
    vec4 main = texture(MainTexture, vUV);
    vec3 colour = mix(outline.rgb * g_vOutlineColor.rgb, main.rgb, main.a);
    fragColor = vec4(colour, max(main.a, outline.a)) * g_vHue;
}
