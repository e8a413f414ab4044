#pragma once

#include "core/math/Vector4.h"

#include <cstdint>

// The scenery behind one world of the game or one front-end scene. So far it
// carries what the running level reads and writes.
class World
{
public:
    World();

    void UpdateWeather(float dt);
    // The scenery's animation.
    void Update(float dt);
    // Sky and background layers between the two corner sets.
    void RenderBackground(Vector4 a, Vector4 b, Vector4 c, int32_t theme);

    int32_t mWorldIndex = 0; // global world id 0..29, or 100..109 for menu backdrops
    int32_t mTheme = 0;      // the theme of its textures, background data and music
    Vector4 mFogColor = {};
    int32_t mLevelAward = 0; // the award of the finished level; 0 when a level starts
    float mLevelFade = 0.0f; // the fade-in of a level; 1 from a level load, 0 after it
    int32_t mEnemyCount = 0; // enemies of the running level
    // Character types present in the running level, and the table after it.
    int32_t mPresentTypes[20] = {};
    int32_t mFollowingTypes[20] = {};
};

// The world whose scenery is drawn, updated and edited; null when none.
extern World* gCurrentWorld;
