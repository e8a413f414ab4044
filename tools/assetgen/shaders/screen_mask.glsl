/// Needs the input vParam (xy: the screen position, 0..1) and the uniforms
/// gMaskX and gMaskY.
// The masks are off until a caller sets them: x, y the range, z the feather, w 1 to apply.
float Mask()
{
    vec2 p = vParam.xy;
    float mx = smoothstep(gMaskX.x - gMaskX.z, gMaskX.x, p.x) * (1.0 - smoothstep(gMaskX.y, gMaskX.y + gMaskX.z, p.x));
    float my = smoothstep(gMaskY.x - gMaskY.z, gMaskY.x, p.y) * (1.0 - smoothstep(gMaskY.y, gMaskY.y + gMaskY.z, p.y));
    return mix(1.0, mx, step(0.5, gMaskX.w)) * mix(1.0, my, step(0.5, gMaskY.w));
}
