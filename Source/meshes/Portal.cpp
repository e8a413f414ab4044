#include "meshes/Portal.h"

#include "world/XmlAttributes.h"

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
