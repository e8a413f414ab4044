/// The pictures of the water surface normal pixel shaders; each main tints
/// WaterNormal() with its own ripple weights.
in vec2 vUV;

uniform sampler2D DiffuseBlobTexture;
uniform sampler2D DiffuseRippleTexture;
uniform sampler2D DiffuseRippleTextureLight;
uniform vec4 g_vHue;

out vec4 fragColor;

// The blob picture's normal bent by the ripples, each scaled by its weight.
vec4 WaterNormal(float rippleWeight, float lightRippleWeight)
{
    vec4 blob = texture(DiffuseBlobTexture, vUV);
    vec4 ripple = texture(DiffuseRippleTexture, vUV * 2.0);
    vec4 rippleLight = texture(DiffuseRippleTextureLight, vUV * 4.0);
    vec2 bend = (ripple.xy - 0.5) * rippleWeight + (rippleLight.xy - 0.5) * lightRippleWeight;
    return vec4(clamp(blob.xy + bend, 0.0, 1.0), blob.z, blob.a);
}
