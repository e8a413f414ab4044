#include "meshes/Portal.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>

namespace
{
void SetInt(tinyxml2::XMLElement* element, const char* key, int32_t value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%d", value);
    element->SetAttribute(key, buffer);
}

void SetFloat(tinyxml2::XMLElement* element, const char* key, float value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    element->SetAttribute(key, buffer);
}

// A number truncated to int; an absent, non-finite or out-of-range value keeps the member.
void GetInt(tinyxml2::XMLElement* element, const char* key, int32_t& member)
{
    double value = 0.0;
    if (element->QueryDoubleAttribute(key, &value) == tinyxml2::XML_SUCCESS && std::isfinite(value) &&
        value > -2147483648.0 && value < 2147483648.0)
    {
        member = static_cast<int32_t>(value);
    }
}

void GetFloat(tinyxml2::XMLElement* element, const char* key, float& member)
{
    double value = 0.0;
    if (element->QueryDoubleAttribute(key, &value) == tinyxml2::XML_SUCCESS && std::isfinite(value))
    {
        member = static_cast<float>(value);
    }
}
} // namespace

Portal::Portal()
{
    mObjectKind = kObjectKindExitPortal;
}

void Portal::WriteXmlAttributes(tinyxml2::XMLElement* element)
{
    SetInt(element, "mPortalType", mPortalType);
    SetInt(element, "mPortalNumber", mPortalNumber);
    SetFloat(element, "mFacingx", mFacing.x);
    SetFloat(element, "mFacingy", mFacing.y);
    SetInt(element, "mPortalColorNumber", mPortalColorNumber);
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
    GetInt(element, "mPortalType", mPortalType);
    GetInt(element, "mPortalNumber", mPortalNumber);
    mFacing = VectorSet(0.0f, 0.0f, 0.0f, 0.0f);
    GetFloat(element, "mFacingx", mFacing.x);
    GetFloat(element, "mFacingy", mFacing.y);
    GetInt(element, "mPortalColorNumber", mPortalColorNumber);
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
