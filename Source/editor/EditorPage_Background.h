#pragma once

#include "backgrounds/BackgroundPageState.h"
#include "core/base/DerivedView.h"
#include "editor/EditorPage.h"

// The editor page that places and tunes the current world's scenery.
class EditorPage_Background : public EditorPage, public BackgroundPageState
{
public:
    explicit EditorPage_Background(EditorPage* parent = nullptr, float x = 0.0f, float y = 0.0f,
                                   float width = 400.0f, float height = 600.0f, int32_t positioned = 1);

    bool LoadContent() override;
};

// The background page as a whole: the same pointer as gBackgroundPageState.
inline DerivedView<EditorPage_Background, BackgroundPageState, &gBackgroundPageState> gEditorPageBackground;
