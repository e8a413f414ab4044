#include "render/PredicatedTiling.h"

PredicatedTiling* gPredicatedTiling = nullptr;

PredicatedTiling::PredicatedTiling() = default;
