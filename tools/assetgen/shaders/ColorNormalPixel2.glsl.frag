#version 330 core
// Normal-mapped world quads whose normal picture also carries their coverage.

in vec2 vUV;
in vec4 vColor;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D DiffTexture;
uniform sampler2D NormTexture;
uniform vec4 g_vHue;
uniform vec4 g_ambient;
uniform vec4 g_mainLightColor;
uniform vec4 g_mainLightColor2;
uniform vec4 g_NumLights;
uniform vec4 g_vLightPos[14];
uniform vec4 g_vLightColor[14];

out vec4 fragColor;

// Ambient, the two main lights and the point lights near the object. A point
// light carries its inner radius in w and 1 / (outer - inner) in its colour's w.
vec3 Lighting(vec3 normal)
{
    vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0, 0.0, -1.0);
    vec3 light = g_ambient.rgb;
    light += g_mainLightColor.rgb * max(dot(n, -normalize(vLightDir)), 0.0);
    light += g_mainLightColor2.rgb * max(dot(n, -normalize(vLightDir2)), 0.0);
    int count = clamp(int(g_NumLights.x + 0.5), 0, 14);
    for (int i = 0; i < count; ++i)
    {
        vec3 toLight = g_vLightPos[i].xyz - vLocalPos;
        float fade = clamp(1.0 - (length(toLight.xy) - g_vLightPos[i].w) * g_vLightColor[i].w, 0.0, 1.0);
        light += g_vLightColor[i].rgb * fade;
    }
    return light;
}

vec3 UnpackNormal(vec4 texel)
{
    return vec3(texel.xy * 2.0 - 1.0, -max(texel.z, 0.2));
}

void main()
{
    vec4 diffuse = texture(DiffTexture, vUV);
    vec4 normalTexel = texture(NormTexture, vUV);
    vec3 normal = UnpackNormal(normalTexel);
    fragColor = vec4(diffuse.rgb * Lighting(normal), diffuse.a * normalTexel.a * clamp(vColor.a, 0.0, 1.0)) * g_vHue;
}
