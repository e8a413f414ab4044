#version 330 core
// Screen rectangles kept inside the mask.

in vec2 vUV;
in vec4 vParam;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;
uniform vec4 gMaskX;
uniform vec4 gMaskY;

out vec4 fragColor;

// The masks are off until a caller sets them: x, y the range, z the feather, w 1 to apply.
float Mask()
{
    vec2 p = vParam.xy;
    float mx = smoothstep(gMaskX.x - gMaskX.z, gMaskX.x, p.x) * (1.0 - smoothstep(gMaskX.y, gMaskX.y + gMaskX.z, p.x));
    float my = smoothstep(gMaskY.x - gMaskY.z, gMaskY.x, p.y) * (1.0 - smoothstep(gMaskY.y, gMaskY.y + gMaskY.z, p.y));
    return mix(1.0, mx, step(0.5, gMaskX.w)) * mix(1.0, my, step(0.5, gMaskY.w));
}

void main()
{
    vec4 texel = texture(DiffTexture, vUV) * g_vHue;
    fragColor = vec4(texel.rgb, texel.a * Mask());
}
