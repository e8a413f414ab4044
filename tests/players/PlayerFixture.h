#pragma once

// A level past its start with four player slots bound to the input
// manager's controllers, heroes built as the level loader builds them, a
// rule set, a sound manager and a particle manager; pad states are written
// as a pad would fill them.

#include "audio/SoundManager.h"
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"
#include "core/files/FileSystem.h"
#include "game/Game.h"
#include "core/input/InputManager.h"
#include "frontend/InputMeaning.h"
#include "core/input/InputSource.h"
#include "core/tables/Globals.h"
#include "effects/ParticleEmitter.h"
#include "effects/ParticleManager.h"
#include "frontend/UI.h"
#include "meshes/GO_Mesh.h"
#include "players/Player.h"
#include "players/Ruleset.h"
#include "render/Camera.h"
#include "world/Level.h"
#include "render/ResourceManager.h"
#include "render/ShaderPipe.h"
#include "render/TextManager.h"
#include "support/ScopedGlobal.h"
#include "support/ShapeDrawingWorld.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

inline constexpr float kFrame = 1.0f / 60.0f;

struct AssetsPath
{
    AssetsPath() { FileSystem::Instance()->InitAssetsPath(); }
};

// A level past its start with four player slots bound to the input
// manager's controllers, heroes built as the level loader builds them,
// a rule set, a sound manager and a particle manager.
struct PlayerFixture : ::testing::Test
{
    PlayerFixture()
    {
        // A game shut down earlier in the program leaves its slots behind.
        for (GO_Character*& c : gCharacters)
        {
            c = nullptr;
        }
        gCharacterCount = 0;
        SetInputSource(&keys);
        gInputManager = &input;
        input.Initialize();
        InstallInputHooks();
        // Every clip, as the start-up loads the heroes': the animation gate
        // refuses a type without them.
        for (int32_t type = 0; type <= 4; ++type)
        {
            LoadCharacterDefinitions(type, 1);
        }
        gSoundManager = &sound;
        gParticleManager = &particles;
        gUI = &ui;
        gLevel->mClock = 20.0f;
        gLevel->mPlayMode = 0;
        Globals::gElapsedTime = kFrame;
        for (int32_t i = 0; i < kPlayerCount; ++i)
        {
            gPlayers[i] = &players[i];
            players[i].SetController(i);
            players[i].mInputIndex = 0;
        }
        SetRuleset(0);
        gRuleset->mUnpausedTime = 5.0f;
    }
    ~PlayerFixture() override
    {
        for (GO_Character*& c : gCharacters)
        {
            delete c;
            c = nullptr;
        }
        for (Player*& p : gPlayers)
        {
            p = nullptr;
        }
        delete gRuleset;
        gRuleset = nullptr;
        gInputManager = nullptr;
        gSoundManager = nullptr;
        gParticleManager = nullptr;
        gUI = nullptr;
        gQuitRequested = 0;
        SetInputSource(nullptr);
    }

    // A hero of the type in gCharacters[slot], standing, bound to the slot,
    // its timers as seconds of play leave them (long past any teleport or
    // rope; a jump is refused within half a second of letting go of a rope).
    GO_Character* Hero(int32_t type, int32_t slot, int32_t playerSlot)
    {
        auto* c = new GO_Character(type, slot, true);
        c->PlaceAt(VectorSet(40.0f + 5.0f * slot, 30.0f, 0.0f, 0.0f), 0.0f);
        c->mPlayerIndex = playerSlot;
        c->mOnGround = 1;
        c->mSinceTeleport = 5.0f;
        c->mRopeReleaseTime = 5.0f;
        gCharacters[slot] = c;
        gCharacterCount = std::max(gCharacterCount, slot + 1);
        if (playerSlot >= 0)
        {
            players[playerSlot].mCharacter = c;
            players[playerSlot].mActive = 1;
        }
        return c;
    }

    // The device update of a frame, then the pads as the test holds them.
    void Pads(const PadState& first, const PadState& second = PadState{})
    {
        input.mControllers[0]->Update(kFrame);
        input.mControllers[1]->Update(kFrame);
        const int32_t a = input.mControllers[0]->mIndex;
        const int32_t b = input.mControllers[1]->mIndex;
        input.mPadStates[a] = first;
        input.mPadStates[b] = second;
    }

    static PadState Buttons(uint16_t buttons, float lx = 0.0f, float ly = 0.0f)
    {
        PadState s;
        s.mButtons = buttons;
        s.mLeftX = lx;
        s.mLeftY = ly;
        return s;
    }

    ParticleEmitter* Emitter(int32_t id, const GO_Character* at)
    {
        return particles.AddEmitter(id, at->mCentre, VectorSet(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 1.0f, 0.0f,
                                    VectorSet(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // No renderer: a whole-game test earlier in the program leaves its
    // pipe, resource cache and text manager behind.
    ScopedGlobal<ShaderPipe*> pipe{gShaderPipe, nullptr};
    ScopedGlobal<ResourceManager*> resources{gResourceManager, nullptr};
    ScopedGlobal<TextManager*> text{gTextManager, nullptr};
    AssetsPath assets;
    ShapeDrawingWorld world;
    TestInputSource keys;
    InputManager input;
    SoundManager sound;
    ParticleManager particles;
    UI ui;
    Player players[kPlayerCount];
};

