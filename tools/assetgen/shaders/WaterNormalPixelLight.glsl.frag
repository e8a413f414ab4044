#version 330 core
// The water surface normal picture with light ripples built from blobs and ripples.

in vec2 vUV;

uniform sampler2D DiffuseBlobTexture;
uniform sampler2D DiffuseRippleTexture;
uniform sampler2D DiffuseRippleTextureLight;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    vec4 blob = texture(DiffuseBlobTexture, vUV);
    vec4 ripple = texture(DiffuseRippleTexture, vUV * 2.0);
    vec4 rippleLight = texture(DiffuseRippleTextureLight, vUV * 4.0);
    vec2 bend = (ripple.xy - 0.5) * 0.3 + (rippleLight.xy - 0.5) * 0.4;
    fragColor = vec4(clamp(blob.xy + bend, 0.0, 1.0), blob.z, blob.a) * g_vHue;
}
