#pragma once

namespace Globals
{
// The frame time in seconds handed to every update: at most 0.05, no lower bound.
extern float gElapsedTime;
} // namespace Globals
