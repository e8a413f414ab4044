/// Needs the input vScreen, the clip position the vertex shaders hand on.
// Where this pixel lies in the frame copy (0..1).
vec2 ScreenUV()
{
    return vScreen.xy / max(abs(vScreen.w), 0.0001) * 0.5 + 0.5;
}
