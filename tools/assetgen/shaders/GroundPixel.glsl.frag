#version 330 core
// Ground quads lit through their normal picture, with a highlight toward the camera.

in vec2 vUV;
in vec4 vColor;
in vec4 vParam;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D DiffuseTexture;
uniform sampler2D NormalTexture;
uniform vec4 g_vHue;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "unpack_normal.glsl"

void main()
{
    vec4 diffuse = texture(DiffuseTexture, vUV);
    vec3 normal = UnpackNormal(texture(NormalTexture, vUV));
    float rim = pow(1.0 - abs(dot(normalize(normal), normalize(vParam.xyz + vec3(0.0, 0.0, -0.001)))), 2.0) * 0.2;
    fragColor = vec4(diffuse.rgb * Lighting(normal) + rim, diffuse.a * clamp(vColor.a, 0.0, 1.0)) * g_vHue;
}
