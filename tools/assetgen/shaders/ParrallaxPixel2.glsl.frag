#version 330 core
// Picture quads of meshes that show a picture object: the picture inside its shape, lit, with an outline.

in vec2 vUV;
in vec3 vNormal;
in vec3 vLocalPos;
in vec3 vLightDir;
in vec3 vLightDir2;

uniform sampler2D ShapeTexture;
uniform sampler2D NormTexture;
uniform sampler2D DiffuseTexture;
uniform sampler2D BaseTexture;
uniform sampler2D OutlineTexture;
uniform vec4 g_vHue;
uniform vec4 gColorOffset;
uniform vec4 g_vOutlineColor;
#include "lighting_uniforms.glsl"

out vec4 fragColor;

#include "lighting.glsl"

#include "unpack_normal.glsl"

void main()
{
    float shape = texture(ShapeTexture, vUV).a;
    vec4 picture = texture(DiffuseTexture, vUV);
    vec4 base = texture(BaseTexture, vUV);
    vec4 outline = texture(OutlineTexture, vUV);
    vec3 normal = UnpackNormal(texture(NormTexture, vUV));
    vec3 colour = mix(base.rgb, picture.rgb, picture.a) * Lighting(normal) + gColorOffset.rgb;
    colour = mix(colour, outline.rgb * g_vOutlineColor.rgb, outline.a);
    fragColor = vec4(colour, max(shape, outline.a)) * g_vHue;
}
