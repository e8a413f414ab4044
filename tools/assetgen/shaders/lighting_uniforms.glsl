/// The constants Lighting() reads: the ambient colour, the two main lights
/// and up to 14 point lights. Included among a pixel shader's uniforms.
uniform vec4 g_ambient;
uniform vec4 g_mainLightColor;
uniform vec4 g_mainLightColor2;
uniform vec4 g_NumLights;
uniform vec4 g_vLightPos[14];
uniform vec4 g_vLightColor[14];
