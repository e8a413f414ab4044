/*
 * Holds the names and bytes of a level handed over for publishing, and passes the request on when
 * a front end exists.
 */
#include "world/LevelPublish.h"

#include "world/UIState.h"

std::string gPersonaName;
std::string gPublishFileName;
std::string gPublishImageName;
std::string gPublishTitle;
std::vector<uint8_t> gFileTransferBuffer;
std::vector<uint8_t> gPublishImageBuffer;

void RequestLevelPublish()
{
    if (gUIState != nullptr)
    {
        gUIState->RequestPublish();
    }
}
