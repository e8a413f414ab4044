/*
 * Moves a character between memory and XML in two forms: an element inside a parent's document,
 * and a definition file of its own. Tuning values are reached through mDef, which must be set
 * before the editor list is filled or anything is saved. Loading goes the other way: LoadXml takes
 * the type name, LoadTypeMesh turns it into a mesh and a radius, and the base class then reads its
 * own attributes.
 */
#include "characters/CharacterDef.h"
#include "characters/GO_Character.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"
#include "core/math/MathUtil.h"
#include "core/tables/Globals.h"
#include "render/RenderMesh.h"
#include "render/ResourceManager.h"
#include "world/XmlAttributes.h"

#include <tinyxml2.h>

#include <cfloat>

// The entries are allocated here and no pointer to them is kept, so they belong to whoever holds
// the list.
void GO_Character::AppendEditorProperties(std::vector<EditorProperty*>& list)
{
    // They point into the definition: an edit tunes every character of the type.
    list.push_back(new EditorProperty(u"speed", &mDef->mSpeed, 0, 0.1f, FLT_MAX, -FLT_MAX));
    list.push_back(new EditorProperty(u"jump", &mDef->mJump, 0, 0.1f, FLT_MAX, -FLT_MAX));
    list.push_back(new EditorProperty(u"turn", &mDef->mTurn, 0, 0.1f, FLT_MAX, -FLT_MAX));
}

void GO_Character::SaveXml(tinyxml2::XMLElement* parent)
{
    if (parent == nullptr)
    {
        return;
    }
    // A tinyxml2 node belongs to the document that made it, so the parent's own document has to
    // create the element.
    tinyxml2::XMLElement* element = parent->GetDocument()->NewElement("GO_Mesh");
    WriteXmlAttributes(element);
    // The base class adds its attributes to the same element; without the qualifier this would
    // call the character's method again.
    GameObject::WriteXmlAttributes(element);
    parent->InsertEndChild(element);
}

void GO_Character::WriteXmlAttributes(tinyxml2::XMLElement* element)
{
    element->SetAttribute("Type", mTypeName.c_str());
    WriteXmlFloat(element, "mass", mMass);
    WriteXmlFloat(element, "speed", mDef->mSpeed);
    WriteXmlFloat(element, "jump", mDef->mJump);
    WriteXmlFloat(element, "turn", mDef->mTurn);
}

void GO_Character::LoadXml(tinyxml2::XMLElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    const char* type = element->Attribute("Type");
    // Attribute gives null when "Type" is absent, and a std::string must not be assigned null.
    mTypeName = type != nullptr ? type : "";
    // With no type name the current mesh and radius stay as they are. A failed mesh load does not
    // stop the base attributes from being read.
    if (!mTypeName.empty())
    {
        LoadTypeMesh();
    }
    // "speed", "jump" and "turn" belong to the definition and are not read back.
    GameObject::ReadXmlAttributes(element);
}

bool GO_Character::LoadTypeMesh()
{
    // A failed load leaves mTypeMesh null and mRadius at its former value.
    mTypeMesh = gResourceManager != nullptr ? gResourceManager->LoadRenderMesh(mTypeName, false) : nullptr;
    if (mTypeMesh == nullptr)
    {
        return false;
    }
    mRadius = RenderMesh::ComputeRadius(mTypeMesh, MatrixIdentity());
    return true;
}

// The jump is scaled by 45 / gGravity: at a gravity of 90 an mJump of 10 is written as 5. A
// gravity of zero or less skips the division and writes mJump unchanged.
bool GO_Character::SaveDefinition()
{
    // A saved file loads back to the definition it came from: the jump is
    // written as the file holds it (before the gravity scaling of the
    // loader) and the height is the definition's, not the body's.
    const float jump = gGravity > 0.0f ? mDef->mJump * 45.0f / gGravity : mDef->mJump;
    // The name goes into both the "name" element and the file name, so an unnamed definition falls
    // back to its type's name.
    const std::string name = mDef->name.empty() ? CharacterTypeName(mType) : mDef->name;

    tinyxml2::XMLDocument document;
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* root = document.NewElement("character");
    document.InsertEndChild(root);
    tinyxml2::XMLElement* nameElement = root->InsertNewChildElement("name");
    nameElement->SetAttribute("string", name.c_str());
    tinyxml2::XMLElement* mesh = root->InsertNewChildElement("mesh");
    mesh->SetAttribute("name", mTypeName.c_str());
    tinyxml2::XMLElement* attributes = root->InsertNewChildElement("attributes");
    WriteXmlFloat(attributes, "weight", mDef->mWeight);
    WriteXmlFloat(attributes, "speed", mDef->mSpeed);
    WriteXmlFloat(attributes, "max_speed", mDef->mMaxSpeed);
    WriteXmlFloat(attributes, "jump", jump);
    WriteXmlFloat(attributes, "jump_air", mDef->mJumpAir);
    WriteXmlFloat(attributes, "turn", mDef->mTurn);
    WriteXmlFloat(attributes, "height", mDef->mHeight);
    WriteXmlFloat(attributes, "rope_mass", mDef->mRopeMass);
    WriteXmlFloat(attributes, "rope_force", mDef->mRopeForce);
    WriteXmlFloat(attributes, "strength", mDef->mStrength);
    WriteXmlFloat(attributes, "defense", mDef->mDefense);
    WriteXmlFloat(attributes, "runanimspeed", mDef->mRunAnimSpeed);

    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const std::string path = FileSystem::Instance()->GetAssetsPath() + "Characters/character_" + name + ".xml";
    // CStrSize counts the terminating zero, which must not end up in the file.
    if (!WriteFileReplacing(path, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)))
    {
        LogString(1, "SaveDefinition: cannot write " + path);
        return false;
    }
    return true;
}
