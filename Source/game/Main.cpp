/*
 * Runs the platform's restart step before RunGame, whose status becomes the exit code.
 */
#include "game/Game.h"
#include "platform/Shell.h"

#include <SDL.h>

int main(int argc, char** argv)
{
    Platform::RestartWithHugePageHeap(argv);
    return RunGame(argc, argv);
}
