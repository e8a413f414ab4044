#version 330 core
// Normal-mapped world quads, lit.

in vec2 vUV;
in vec4 vColor;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D DiffTexture;
uniform sampler2D NormTexture;
uniform vec4 g_vHue;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "unpack_normal.glsl"

void main()
{
    vec4 diffuse = texture(DiffTexture, vUV);
    vec3 normal = UnpackNormal(texture(NormTexture, vUV));
    fragColor = vec4(diffuse.rgb * Lighting(normal), diffuse.a * clamp(vColor.a, 0.0, 1.0)) * g_vHue;
}
