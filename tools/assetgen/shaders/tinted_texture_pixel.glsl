/// The texture times the tint.
in vec2 vUV;

uniform sampler2D DiffTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = texture(DiffTexture, vUV) * g_vHue;
}
