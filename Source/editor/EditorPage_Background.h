#pragma once

#include "backgrounds/BackgroundPageState.h"
#include "core/base/DerivedView.h"

// The editor page that places and tunes the current world's scenery.
class EditorPage_Background : public BackgroundPageState
{
public:
    EditorPage_Background();
};

// The background page as a whole: the same pointer as gBackgroundPageState.
inline DerivedView<EditorPage_Background, BackgroundPageState, &gBackgroundPageState> gEditorPageBackground;
