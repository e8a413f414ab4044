#version 330 core
// Level objects' edges in the liquid obstacle images, where their front
// picture covers: first image (outward direction, solid, solid), second
// (object UID, velocity x, velocity y, solid).

in vec2 vUV;
in vec3 vNormal;

uniform sampler2D DiffTexture;
uniform vec4 gObjectNumber;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragObject;

void main()
{
    float solid = texture(DiffTexture, vUV).a > 0.5 ? 1.0 : 0.0;
    vec2 direction = length(vNormal.xy) > 0.0 ? normalize(vNormal.xy) : vec2(0.0, 1.0);
    fragColor = vec4(direction * 0.5 + 0.5, solid, solid);
    fragObject = vec4(gObjectNumber.xyz, solid);
}
