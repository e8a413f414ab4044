#include "workshop/WorkshopFilter.h"

WorkshopFilter gWorkshopFilter;

void WorkshopFilter::HandleOption(int32_t item, int32_t step)
{
    ++mOptionCalls;
    mLastOption[0] = item;
    mLastOption[1] = step;
}
