/// The liquid grid's cells for the passes: texel (x, y) is cell (x, y), row 0
/// at the bottom, read by texelFetch at the pixel's own target position.
/// S3 = (sub-cell x, sub-cell y, amount, extra); S4 = (velocity, kind code,
/// heat); an obstacle image's alpha above 0.5 marks a solid cell.
const ivec2 kGridSize = ivec2(512, 256);
const ivec2 kNeighbours[4] = ivec2[4](ivec2(0, -1), ivec2(-1, 0), ivec2(1, 0), ivec2(0, 1));

bool InGrid(ivec2 c)
{
    return c.x >= 0 && c.y >= 0 && c.x < kGridSize.x && c.y < kGridSize.y;
}

// An amount the passes trust: finite and above zero, kept below the half
// floats' largest value; anything else is a dry cell.
float SafeAmount(float a)
{
    return (isnan(a) || isinf(a) || a <= 0.0) ? 0.0 : min(a, 60000.0);
}

float SafeValue(float v, float limit)
{
    return (isnan(v) || isinf(v)) ? 0.0 : clamp(v, -limit, limit);
}

// The kind code's hundreds: 1 water, 2 acid, 3 lava, 4 oil, ...; codes
// below 200 count as water.
int Hundreds(float code)
{
    return (isnan(code) || isinf(code)) ? 1 : clamp(int(floor(code * 0.01)), 1, 30);
}

// The record of a kind among those the programs receive (0..3).
int RecordOf(float code)
{
    return clamp(Hundreds(code) - 1, 0, 3);
}

// This step's trading pairs, from the step's random number (0..999): all
// upright, side by side or along one of the two diagonals, and which of the
// two ways of pairing cells up along that line. Every cell has exactly one
// partner, and both passes find the same one.
ivec2 PairStep(float random)
{
    int way = (int(random) >> 2) & 3;
    return way == 0 ? ivec2(0, 1) : (way == 1 ? ivec2(1, 0) : (way == 2 ? ivec2(1, 1) : ivec2(1, -1)));
}

ivec2 Partner(ivec2 c, ivec2 step, float random)
{
    int parity = (int(random) >> 1) & 1;
    int along = step.x != 0 ? c.x : c.y;
    return ((along + parity) & 1) == 0 ? c + step : c - step;
}

// What a parcel is, in channel z of its third image: sent on its way, one
// half of a trade, or a liquid pushed up out of its cell by a denser one.
const float kTradeParcel = 1.0;
const float kPushedParcel = 2.0;

bool IsTrade(vec4 info)
{
    return abs(info.z - kTradeParcel) < 0.5;
}

bool IsPushedUp(vec4 info)
{
    return abs(info.z - kPushedParcel) < 0.5;
}
