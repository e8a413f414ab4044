#version 330 core
// Ropes and vines lit through their normal picture.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D DiffTexture;
uniform sampler2D NormTexture;
uniform vec4 g_vHue;
uniform vec4 gColorOffset;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "unpack_normal.glsl"

void main()
{
    vec4 diffuse = texture(DiffTexture, vUV);
    vec3 normal = UnpackNormal(texture(NormTexture, vUV));
    fragColor = vec4(diffuse.rgb * Lighting(normal) + gColorOffset.rgb, diffuse.a) * g_vHue;
}
