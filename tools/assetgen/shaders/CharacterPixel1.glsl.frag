#version 330 core
// Characters: toon shading through the ramp picture, the material picture over the skin, sizzling when burnt.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D A_DiffTexture;
uniform sampler2D B_LightMap;
uniform sampler2D C_MatTexture;
uniform sampler2D D_SizzleTexture;
uniform vec4 g_vHue;
uniform vec4 g_glow;
uniform vec4 gTint;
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

void main()
{
    vec4 skin = texture(A_DiffTexture, vUV);
    vec3 light = Lighting(vNormal);
    float brightness = clamp(dot(light, vec3(0.299, 0.587, 0.114)), 0.0, 1.0);
    vec3 ramp = texture(B_LightMap, vec2(brightness, 0.5)).rgb;
    vec4 material = texture(C_MatTexture, vUV);
    vec4 sizzle = texture(D_SizzleTexture, vUV);
    vec3 colour = mix(skin.rgb, material.rgb, material.a * 0.5) * ramp;
    colour = mix(colour, sizzle.rgb, sizzle.a * clamp(g_glow.w, 0.0, 1.0));
    colour = mix(colour, gTint.rgb, clamp(gTint.a, 0.0, 1.0));
    fragColor = vec4(colour + g_glow.rgb, skin.a) * g_vHue;
}
