#version 330 core
// The title logo, lit across its normal picture.

in vec2 vUV;

uniform sampler2D DiffuseTexture;
uniform sampler2D NormalTexture;
uniform vec4 g_vHue;
uniform vec4 gDirection;

out vec4 fragColor;

void main()
{
    vec4 diffuse = texture(DiffuseTexture, vUV);
    vec3 normal = normalize(texture(NormalTexture, vUV).xyz * 2.0 - 1.0 + vec3(0.0, 0.0, 0.001));
    vec3 towards = length(gDirection.xyz) > 0.0 ? normalize(gDirection.xyz) : vec3(0.0, 0.0, 1.0);
    float shine = pow(max(dot(normal, towards), 0.0), 8.0) * 0.5;
    fragColor = vec4(diffuse.rgb + shine, diffuse.a) * g_vHue;
}
