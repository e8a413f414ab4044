#pragma once

#include "core/math/Vector.h"
