#version 330 core
// The edge band of drawn meshes: front picture inside, the material's line and weld pictures toward the outline, lit by the material's normals.

in vec2 vUV;
in vec4 vParam;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;
in vec4 vScreen;

uniform sampler2D BaseTexture;
uniform sampler2D LineTexture;
uniform sampler2D LineTextureWeld;
uniform sampler2D LineTextureWeldStud;
uniform sampler2D BaseTextureNormal;
uniform sampler2D BaseTextureTop;
uniform sampler2D BaseTextureNormalTop;
uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 g_vOutlineColor;
uniform vec4 gColorOffset;
uniform vec4 g_lava;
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

// Where this pixel lies in the frame copy (0..1).
vec2 ScreenUV()
{
    return vScreen.xy / max(abs(vScreen.w), 0.0001) * 0.5 + 0.5;
}

vec3 UnpackNormal(vec4 texel)
{
    return vec3(texel.xy * 2.0 - 1.0, -max(texel.z, 0.2));
}

void main()
{
    float edge = clamp(vParam.x, 0.0, 1.0);
    vec4 front = texture(DiffTexture, vUV);
    vec4 base = texture(BaseTexture, vUV);
    vec4 line = texture(LineTexture, vec2(vUV.x, edge));
    vec4 weld = texture(LineTextureWeld, vec2(vUV.x, edge));
    vec4 top = texture(BaseTextureTop, vUV);
    vec4 colour = mix(front, base, edge);
    colour.rgb = mix(colour.rgb, top.rgb, top.a * edge * 0.5);
    colour.rgb = mix(colour.rgb, line.rgb * g_vOutlineColor.rgb, line.a * edge);
    colour.rgb = mix(colour.rgb, weld.rgb, weld.a * edge * 0.5);
    // Glassy materials show the frame copy through; lava glows from its own picture.
    vec4 behind = texture(LineTextureWeldStud, ScreenUV());
    colour.rgb = mix(colour.rgb, behind.rgb, g_lava.w * 0.5);
    vec3 normal = UnpackNormal(texture(BaseTextureNormal, vUV));
    vec3 light = Lighting(normal);
    vec4 lava = texture(BaseTextureNormalTop, vUV);
    colour.rgb = colour.rgb * light + lava.rgb * g_lava.x + gColorOffset.rgb;
    fragColor = colour * g_vHue;
}
