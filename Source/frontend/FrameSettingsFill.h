#pragma once

// Hands the renderer what it draws by this frame: the lights of the running
// level (or of the front end), the first player's camera, the text size, the
// level snapshot's state and textures, and whether small shapes may take the
// shared small buffer sets. Called where each frame's update and render
// begin: the game state's and the front end's.
void FillFrameSettings();
