#include "game/Game.h"

#include <SDL.h>

int main(int argc, char** argv)
{
    return RunGame(argc, argv);
}
