#include "workshop/WorkshopFilter.h"

WorkshopFilter gWorkshopFilter;
