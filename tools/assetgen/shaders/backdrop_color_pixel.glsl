/// A backdrop picture times the tint, faded by the per-corner value the
/// vertex shader hands on in vColor.a (1 and above opaque, 0 and below
/// gone), and brightened where the picture is bright by gTint.x: the sky
/// band's clouds glow, the world ring a little less.
float CornerFade()
{
    return clamp(vColor.a, 0.0, 1.0);
}

vec4 BackdropTexel(sampler2D picture)
{
    vec4 texel = texture(picture, vUV) * g_vHue;
    float light = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    return vec4(texel.rgb * (1.0 + gTint.x * light), texel.a);
}
