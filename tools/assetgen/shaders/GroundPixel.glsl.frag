#version 330 core
// The menus' ground: the material picture lit through its normal picture by
// the ambient, one main light and the ground light (a soft spot that
// follows the selected entry), faded by the per-corner value (1 and above
// opaque, 0 and below gone) and the tint's alpha.

in vec2 vUV;
in vec4 vColor;
in vec3 vLocalPos;

uniform sampler2D DiffuseTexture;
uniform sampler2D NormalTexture;
uniform vec4 g_vHue;
uniform vec4 g_ambient;
uniform vec4 g_mainLightColor;   // the main light's colour
uniform vec4 g_mainLightColor2;  // the ground light's colour
uniform vec4 gPixelLight0;       // register 21: the main light's direction
uniform vec4 gPixelLight1;       // register 22: x the ground light's side (-1..1), y its strength
uniform vec4 g_vFogColor;        // the ground light's position: x its reach, y its height on the ground

out vec4 fragColor;

#include "unpack_normal.glsl"

void main()
{
    vec4 diffuse = texture(DiffuseTexture, vUV);
    vec3 normal = UnpackNormal(texture(NormalTexture, vUV));
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, -1.0);
    vec3 light = g_ambient.rgb;
    light += g_mainLightColor.rgb * max(dot(n, -normalize(gPixelLight0.xyz + vec3(0.0, 0.0, 0.0001))), 0.0);
    vec2 spot = vec2(gPixelLight1.x * 250.0, g_vFogColor.y);
    float reach = max(g_vFogColor.x, 0.01) * 650.0;
    float near = clamp(1.0 - length(vLocalPos.xy - spot) / reach, 0.0, 1.0);
    light += g_mainLightColor2.rgb * gPixelLight1.y * near * near * (0.5 + 0.5 * max(-n.z, 0.0));
    fragColor = vec4(diffuse.rgb * light, diffuse.a * clamp(vColor.a, 0.0, 1.0)) * g_vHue;
}
