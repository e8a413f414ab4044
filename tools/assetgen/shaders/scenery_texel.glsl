/// Needs the input vUV and the uniforms DiffTexture, g_vHue, gTexInfo and
/// gRenderInfo2.
// One scenery texel in the object's colour. The picture's size (gTexInfo)
// keeps u half a texel inside the picture's edges, so with wrapping
// addressing the far edge never bleeds in; v scrolls and wraps freely. In the alpha-pulse
// mode (gRenderInfo2.x 1) the picture's own alpha only cuts the shape out and
// the pulse sets how strong it shows.
vec4 SceneryTexel()
{
    vec2 uv = vUV;
    if (gTexInfo.z > 0.5 && gTexInfo.x > 0.0)
    {
        float edge = 0.5 / gTexInfo.x;
        uv.x = clamp(uv.x, edge, 1.0 - edge);
    }
    vec4 texel = texture(DiffTexture, uv) * g_vHue;
    texel.a = mix(texel.a, step(0.5, texel.a / max(g_vHue.a, 0.0001)) * g_vHue.a, gRenderInfo2.x);
    return texel;
}
