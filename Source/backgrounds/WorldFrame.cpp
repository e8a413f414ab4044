#include "backgrounds/World.h"

// Weather, scenery and the background layers come with the world backgrounds.
void World::UpdateWeather(float)
{
}

void World::Update(float)
{
}

void World::RenderBackground(Vector4, Vector4, Vector4, int32_t)
{
}
