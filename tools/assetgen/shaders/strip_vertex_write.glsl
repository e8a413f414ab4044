/// Included after mesh_vertex_write.glsl by the vertex shaders of a shape's
/// strips (its front rim, its side wall and its top fringe). A strip vertex
/// carries the strip's own coordinate first (along the outline, then across
/// the strip; the side wall has them the other way round), the material's
/// tiling second, and in its third attribute the front-texture coordinate
/// of the shape inside it, then its glow and its edge class. The strip
/// pixel shaders read them as vUV, vUV2 and vParam.
vUV = inTexCoord2;
vUV2 = inEdge;
vParam = inTexCoord;
