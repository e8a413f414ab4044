#pragma once

// The screen render targets and frame captures.
class PredicatedTiling
{
public:
    PredicatedTiling();
};

extern PredicatedTiling* gPredicatedTiling;
