/// The colours the screen-space liquid image gives each kind (water, acid,
/// lava, oil), and how the composite tells lava among them: the image holds
/// no kind, only colour and cover, and lava is the one colour whose red
/// stands well above both its green and its blue.
const vec3 kLiquidColours[4] = vec3[4](vec3(0.1, 0.35, 1.0), vec3(0.3, 1.0, 0.1), vec3(1.0, 0.35, 0.0),
                                       vec3(0.08, 0.06, 0.05));

// 1 for the lava colour, 0 for the other kinds and for no liquid, in between
// where a softened edge mixes lava with something else.
float LavaShare(vec3 colour)
{
    const float kOthers = 0.1; // the largest red lead of the other kinds is 0.02
    float lead = colour.r - max(colour.g, colour.b);
    float lavaLead = kLiquidColours[2].r - max(kLiquidColours[2].g, kLiquidColours[2].b);
    return clamp((lead - kOthers) / (lavaLead - kOthers), 0.0, 1.0);
}
