#pragma once

class Camera;
class LightManager;
class Texture;

// What the renderer needs to know of the scene it draws. The renderer never
// asks the level, the players or the front end: the game fills this record
// where each frame's update and render begin, and again wherever one of
// these values changes in the middle of a frame.
struct FrameSettings
{
    // The lights sent with each drawn object: the running level's, else the
    // front end's own while it asks for them; null sends none.
    LightManager* mLights = nullptr;
    // The running level's lights alone: the default states send their
    // vertical lighting.
    LightManager* mLevelLights = nullptr;
    // The first player's camera: what it shows decides which point lights
    // are on screen, and where the floating texts stand.
    const Camera* mViewCamera = nullptr;
    // Texts in a level and on the level-end page are drawn at 60 %.
    bool mSmallTexts = false;
    // A level's screenshot sequence runs: the frame copies wait for its
    // snapshot.
    bool mLevelSnapshotDue = false;
    // The front end's level-image textures the snapshot is made in.
    Texture* mSnapshotCopy = nullptr;
    Texture* mSnapshotScratch = nullptr;
    // Small outlines may take one of the shared small buffer sets: not while
    // the editor is open or the menus move between pages, whose shapes would
    // hold the sets for long.
    bool mSmallMeshBuffers = true;
};

extern FrameSettings gFrameSettings;

// A light manager, camera or texture that goes away leaves the record, so a
// frame never draws with what a deleted level or front end held.
void ForgetInFrameSettings(const LightManager* lights);
void ForgetInFrameSettings(const Camera* camera);
void ForgetInFrameSettings(const Texture* texture);
