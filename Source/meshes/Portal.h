#pragma once

#include "meshes/GO_Mesh.h"

// The exit portal's state once the camera's flight into it is over: the exit
// is reached and the level is finished. Only the follow camera sets it.
constexpr int32_t kExitPortalReached = 3;

// A portal: the level's exit, or one of a pair that carries characters,
// objects and liquid across the level.
class Portal : public GO_Mesh
{
public:
    Portal();

    // Level file: a "FlipPortal" element, the portal's own attributes first.
    void SaveXml(tinyxml2::XMLElement* parent) override;
    void WriteXmlAttributes(tinyxml2::XMLElement* element) override;
    void LoadXml(tinyxml2::XMLElement* element) override;
    void ReadXmlAttributes(tinyxml2::XMLElement* element) override;

    int32_t mPortalType = 0;
    int32_t mPortalNumber = 0;
    Vector4 mFacing = {};
    int32_t mPortalColorNumber = 0;
    int32_t mPortalState = 0; // the exit: 2 entered, kExitPortalReached once the flight in is over
    GO_Mesh* mDisruptor = nullptr; // the disruptor top whose beam holds the portal
    int32_t mDisrupted = 0;        // 1 while a disruptor's beam holds the portal

    // The portal's per-frame step, which the level calls in place of the object update.
    void UpdatePortal(float dt, int32_t flag);
    // Carries liquid (flag 1) or objects across to the portal's pair.
    void Transport(float dt, int32_t flag);

    // The portal's frame in the world: its front, the direction along its
    // opening and the opening's two ends, 4 units either side of the centre.
    struct Frame
    {
        Vector4 mFront;
        Vector4 mOpeningDir;
        Vector4 mOpeningA;
        Vector4 mOpeningB;
    };
    Frame WorldFrame() const;
    // The paired portal (the first brother link), or null when there is none.
    Portal* Brother() const;
    // Where something entering along the unit direction leaves the brother;
    // the direction itself when there is no brother.
    Vector4 ExitDirection(Vector4 direction) const;
};
