#version 330 core
// The top edge strip of drawn meshes: the material's edge line over its top pictures, with lava glowing.

in vec2 vUV;
in vec4 vParam;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D BaseTexture;
uniform sampler2D LineTexture;
uniform sampler2D BaseTextureNormal;
uniform sampler2D BaseTextureTop;
uniform sampler2D BaseTextureNormalTop;
uniform sampler2D DiffTexture;
uniform sampler2D LavaTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;
uniform vec4 gColorOffset;
uniform vec4 g_lava;
uniform vec4 g_zoff;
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
    float edge = clamp(vParam.x, 0.0, 1.0);
    vec4 base = texture(BaseTexture, vUV);
    vec4 top = texture(BaseTextureTop, vUV);
    vec4 front = texture(DiffTexture, vUV);
    vec4 line = texture(LineTexture, vec2(vUV.x, edge));
    vec4 colour = mix(mix(front, base, edge), top, top.a);
    // The first pass (g_zoff 1) draws the rim in the outline colour.
    vec3 rim = mix(line.rgb, g_vOutlineColor.rgb, clamp(g_zoff.x, 0.0, 1.0));
    colour = vec4(mix(colour.rgb, rim, line.a), max(colour.a, line.a));
    vec3 normal = UnpackNormal(mix(texture(BaseTextureNormal, vUV), texture(BaseTextureNormalTop, vUV), top.a));
    vec4 lava = texture(LavaTexture, vUV);
    colour.rgb = colour.rgb * Lighting(normal) + lava.rgb * g_lava.x + gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
