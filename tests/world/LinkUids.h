#pragma once

#include "world/GameObject.h"

#include <cstdint>
#include <vector>

// The UIDs of a link list, in order, for comparing with expected lists.
inline std::vector<int32_t> Uids(const ObjectLinkList& list)
{
    std::vector<int32_t> uids;
    for (const ObjectLink* link : list)
    {
        uids.push_back(link->mUID);
    }
    return uids;
}
