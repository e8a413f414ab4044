#pragma once

// A world to place scenery in, made current, with layer textures of known
// sizes (the sizes a loaded picture gives), a least editor object (closed)
// and its background page, a frame of 1/60 s and no front end. Objects are
// placed as the editor's background page places them.

#include "backgrounds/World.h"
#include "core/base/FrameTime.h"
#include "core/math/Random.h"
#include "editor/Editor.h"
#include "editor/EditorPage_Background.h"
#include "frontend/UI.h"
#include "render/Texture.h"

#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

class SceneryFixture : public ::testing::Test
{
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    SceneryFixture() { GiveTextures({{32, 32}, {64, 32}, {32, 32}, {32, 64}, {48, 48}, {32, 32}}); }

    // The world's layer textures, in order, of these pixel sizes.
    void GiveTextures(const std::vector<std::pair<int32_t, int32_t>>& sizes)
    {
        mTextures.clear();
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            auto texture = std::make_unique<Texture>();
            texture->mWidth = sizes[i].first;
            texture->mHeight = sizes[i].second;
            mWorld->mTextures[i] = texture.get();
            mTextures.push_back(std::move(texture));
        }
        for (size_t i = sizes.size(); i < static_cast<size_t>(kWorldTextureCount); ++i)
        {
            mWorld->mTextures[i] = nullptr;
        }
        mWorld->mTextureCount = static_cast<int32_t>(sizes.size());
    }

    // A new object as the background page adds one: a free record, placed
    // with its texture, updated once and sorted into the draw list.
    BackgroundObject* Place(int32_t texture, float x, float y, float depth)
    {
        BackgroundObject* object = mWorld->AllocBackgroundObject();
        EXPECT_NE(object, nullptr);
        if (object == nullptr)
        {
            return nullptr;
        }
        object->Init(texture, x, y, depth, 1.0f);
        object->Update(0.0f);
        mWorld->SortBackgroundObjects();
        return object;
    }

    // One frame of the world's scenery: every used record in slot order.
    void Frame(float dt = kFrame)
    {
        for (BackgroundObject* object : mWorld->mObjects)
        {
            if (object->mTextureIndex >= 0)
            {
                object->Update(dt);
            }
        }
    }

    void Frames(int32_t count, float dt = kFrame)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Frame(dt);
        }
    }

    // The editor open on its background page.
    void OpenBackgroundPage()
    {
        mEditor.mActive = true;
        mEditor.mBackgroundEditing = 1;
    }

    ScopedGlobal<float> mElapsed{Globals::gElapsedTime, kFrame};
    ScopedGlobal<uint32_t> mRandom{gRandomState, 1u};
    Editor mEditor;
    ScopedGlobal<EditorState*> mEditorGlobal{gEditorState, &mEditor};
    EditorPage_Background mPage;
    ScopedGlobal<BackgroundPageState*> mPageGlobal{gBackgroundPageState, &mPage};
    ScopedGlobal<UIState*> mNoFrontEnd{gUIState, nullptr};
    std::unique_ptr<World> mWorld = std::make_unique<World>();
    ScopedGlobal<World*> mWorldGlobal{gCurrentWorld, mWorld.get()};
    std::vector<std::unique_ptr<Texture>> mTextures;
};

inline bool Finite(const Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
