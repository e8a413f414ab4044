#pragma once

// The option values that narrow the list of shared levels.
class WorkshopFilter
{
public:
    // Direction of the last option step: -1 after a step forward, 1 after a
    // step back; the animated option arrows take it and set it back to 0.
    float mSlide = 0.0f;
};

extern WorkshopFilter gWorkshopFilter;
