/// A normal picture's texel as a normal facing the viewer (z toward -1).
vec3 UnpackNormal(vec4 texel)
{
    return vec3(texel.xy * 2.0 - 1.0, -max(texel.z, 0.2));
}
