/// Included at the end of a mesh vertex shader's main: the mesh vertex,
/// moved to `position`, handed on to the pixel shader.
gl_Position = vec4(position, 1.0) * g_matWorldViewProj;
vUV = inTexCoord.xy;
vUV2 = inTexCoord2;
vParam = vec4(inEdge.x, inEdge.y, inExtra.x, inExtra.y);
vColor = vec4(1.0);
vNormal = inNormal;
vLocalPos = position;
vLightDir = g_mainLightDir.xyz;
vLightDir2 = g_mainLightDir2.xyz;
vScreen = gl_Position;
