#version 330 core
// Picture quads of drawn meshes: the front picture over the material, offset by height for depth, lit through the normal picture.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;
in vec4 vScreen;

uniform sampler2D DiffTexture;
uniform sampler2D BaseTextureNormal;
uniform sampler2D HeightTexture;
uniform sampler2D BASeTextureA;
uniform sampler2D BaseTextureTop;
uniform sampler2D BaseTextureNormalTop;
uniform sampler2D LavaTexture;
uniform sampler2D BGRefractTexture;
uniform vec4 g_vHue;
uniform vec4 gColorOffset;
uniform vec4 gCamPos;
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
    vec3 view = normalize(gCamPos.xyz - vLocalPos + vec3(0.0, 0.0, -0.001));
    float height = texture(HeightTexture, vUV).r;
    vec2 uv = vUV + view.xy * (height - 0.5) * 0.02;
    vec4 front = texture(DiffTexture, uv);
    vec4 base = texture(BASeTextureA, uv);
    vec4 top = texture(BaseTextureTop, uv);
    vec4 colour = vec4(mix(base.rgb, front.rgb, front.a), max(base.a, front.a));
    colour.rgb = mix(colour.rgb, top.rgb, top.a * 0.5);
    vec3 normal = UnpackNormal(mix(texture(BaseTextureNormal, uv), texture(BaseTextureNormalTop, uv), top.a * 0.5));
    colour.rgb = colour.rgb * Lighting(normal) + gColorOffset.rgb;
    colour.rgb += texture(LavaTexture, uv).rgb * g_lava.x;
    // See-through materials let the frame copy show.
    colour.rgb = mix(colour.rgb, texture(BGRefractTexture, ScreenUV()).rgb, g_lava.w * 0.5);
    fragColor = colour * g_vHue;
}
