/// Needs the input vScreen (the clip-space position) and the uniforms gMaskX
/// and gMaskY: the x and the y of the four corners of a quad in device
/// coordinates, as a projected button square gives them.
// Inside when the point lies on the same side of all four edges, whichever
// way the corners wind; a quad of four equal corners keeps everything.
float Mask()
{
    vec2 p = vScreen.xy / vScreen.w;
    vec2 c[4] = vec2[4](vec2(gMaskX.x, gMaskY.x), vec2(gMaskX.y, gMaskY.y), vec2(gMaskX.z, gMaskY.z),
                        vec2(gMaskX.w, gMaskY.w));
    float left = 0.0;
    float right = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        vec2 a = c[i];
        vec2 b = c[(i + 1) % 4];
        float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        left += step(0.0, side);
        right += step(0.0, -side);
    }
    return (left > 3.5 || right > 3.5) ? 1.0 : 0.0;
}
