#version 330 core
// Level objects' insides in the liquid obstacle images: first image
// (upward direction, solid, solid), second (object UID, velocity x,
// velocity y, solid).

in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 gObjectNumber;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 fragObject;

void main()
{
    fragColor = vec4(0.5, 1.0, 1.0, 1.0);
    fragObject = vec4(gObjectNumber.xyz, 1.0);
}
