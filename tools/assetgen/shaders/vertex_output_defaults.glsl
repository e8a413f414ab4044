/// Included first in every vertex shader's main: each output starts
/// neutral, and main then sets those its vertex layout feeds.
vUV = vec2(0.0);
vUV2 = vec2(0.0);
vColor = vec4(1.0);
vParam = vec4(0.0);
vNormal = vec3(0.0, 0.0, -1.0);
vLocalPos = vec3(0.0);
vLightDir = vec3(0.0, 0.0, 1.0);
vLightDir2 = vec3(0.0, 0.0, 1.0);
