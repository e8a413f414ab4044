#include "editor/EditorPage_Background.h"

EditorPage_Background::EditorPage_Background() = default;
