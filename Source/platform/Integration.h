#pragma once

// Stand-in for the online service's client library: start-up, shutdown,
// the callback pump and the signed-in player's name. It always starts.

#include <string>

namespace Platform
{
bool IntegrationStart();
void IntegrationStop();
void IntegrationRunCallbacks();
bool IntegrationRunning();
// The player's display name: the login name of the user running the game.
std::string IntegrationPersonaName();
} // namespace Platform
