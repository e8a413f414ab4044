#version 330 core
// Particle tank quads: the particle picture times the quad's colour.

in vec2 vUV2;
in vec4 vColor;

uniform sampler2D ParticleTexture;
uniform vec4 g_vHue;

out vec4 fragColor;

void main()
{
    fragColor = texture(ParticleTexture, vUV2) * vColor * g_vHue;
}
