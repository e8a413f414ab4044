#version 330 core
// Joint parts and special materials: the material's pictures lit through its normal picture, shaded by height.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D DiffTexture;
uniform sampler2D NormTexture;
uniform sampler2D HeightTexture;
uniform sampler2D BaseTexture;
uniform vec4 g_vHue;
uniform vec4 gColorOffset;
uniform vec4 g_zoff;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "unpack_normal.glsl"

void main()
{
    vec4 diffuse = texture(DiffTexture, vUV);
    vec4 base = texture(BaseTexture, vUV);
    float height = texture(HeightTexture, vUV).r;
    vec3 normal = UnpackNormal(texture(NormTexture, vUV));
    vec4 colour = vec4(mix(base.rgb, diffuse.rgb, diffuse.a), max(base.a, diffuse.a));
    colour.rgb *= Lighting(normal) * (0.75 + 0.25 * height);
    colour.rgb += gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
