/// The 72-byte mesh vertex and the constants of the mesh passes.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord2;
layout(location = 3) in vec2 inEdge;
layout(location = 4) in vec4 inTexCoord;
layout(location = 5) in vec4 inExtra;

uniform mat4 g_matWorldViewProj;
uniform vec4 g_mainLightDir;
uniform vec4 g_mainLightDir2;
uniform vec4 g_cameraPosition;
uniform vec4 gPosition;
uniform vec4 g_zoff2;
