#include "meshes/Portal.h"

#include "core/math/MathUtil.h"
#include "world/XmlAttributes.h"

#include <algorithm>
#include <cmath>

#include <tinyxml2.h>

Portal::Portal()
{
    mObjectKind = kObjectKindExitPortal;
}

void Portal::WriteXmlAttributes(tinyxml2::XMLElement* element)
{
    WriteXmlInt(element, "mPortalType", mPortalType);
    WriteXmlInt(element, "mPortalNumber", mPortalNumber);
    WriteXmlFloat(element, "mFacingx", mFacing.x);
    WriteXmlFloat(element, "mFacingy", mFacing.y);
    WriteXmlInt(element, "mPortalColorNumber", mPortalColorNumber);
}

void Portal::SaveXml(tinyxml2::XMLElement* parent)
{
    if (parent == nullptr)
    {
        return;
    }
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("FlipPortal");
    WriteXmlAttributes(element);
    GameObject::WriteXmlAttributes(element);
    parent->InsertEndChild(element);
}

void Portal::ReadXmlAttributes(tinyxml2::XMLElement* element)
{
    ReadObjectInt(element, "mPortalType", mPortalType);
    ReadObjectInt(element, "mPortalNumber", mPortalNumber);
    mFacing = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    ReadXmlFloat(element, "mFacingx", mFacing.x);
    ReadXmlFloat(element, "mFacingy", mFacing.y);
    ReadObjectInt(element, "mPortalColorNumber", mPortalColorNumber);
}

void Portal::LoadXml(tinyxml2::XMLElement* element)
{
    GameObject::ReadXmlAttributes(element);
    ReadXmlAttributes(element);
}

void Portal::UpdatePortal(float dt, int32_t)
{
    GameObject::Update(dt);
}

void Portal::Transport(float, int32_t)
{
}

namespace
{
constexpr float kPi = 3.14159265f;

Vector4 TurnedAboutZ(Vector4 v, float angle)
{
    return Vector3Transform(v, MatrixRotationRollPitchYaw(0.0f, 0.0f, angle));
}
} // namespace

Portal::Frame Portal::WorldFrame() const
{
    // The two members of a pair are mirror images: the handedness of the
    // opening follows the portal's number.
    const float r = mAngles.z;
    const bool first = mPortalNumber == 0;
    Frame frame;
    frame.mFront = TurnedAboutZ(mFacing, first ? kPi - r : -r);
    frame.mFront.w = 0.0f;
    frame.mOpeningDir = TurnedAboutZ(frame.mFront, first ? -kPi * 0.5f : kPi * 0.5f);
    frame.mOpeningDir.w = 0.0f;
    frame.mOpeningA = mPosition + frame.mOpeningDir * 4.0f;
    frame.mOpeningB = mPosition - frame.mOpeningDir * 4.0f;
    return frame;
}

Portal* Portal::Brother() const
{
    if (mPortalBrother.empty() || mPortalBrother.front() == nullptr)
    {
        return nullptr;
    }
    return dynamic_cast<Portal*>(mPortalBrother.front()->mObject);
}

Vector4 Portal::ExitDirection(Vector4 direction) const
{
    const Portal* brother = Brother();
    if (brother == nullptr)
    {
        return direction;
    }
    const Vector4 opening = WorldFrame().mOpeningDir;
    const float cosine = std::clamp(opening.x * direction.x + opening.y * direction.y, -1.0f, 1.0f);
    const float sign = mPortalNumber == 0 ? -1.0f : 1.0f;
    return TurnedAboutZ(brother->WorldFrame().mOpeningDir, sign * std::acos(cosine));
}
