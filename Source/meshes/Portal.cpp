#include "meshes/Portal.h"

Portal::Portal()
{
    mObjectKind = kObjectKindExitPortal;
}
