#pragma once

#include <cstdint>

namespace tinyxml2
{
class XMLElement;
}

// Numbers as the level files store them: floats with "%f" (six decimals),
// whole numbers with "%d".
void WriteXmlFloat(tinyxml2::XMLElement* element, const char* key, float value);
void WriteXmlInt(tinyxml2::XMLElement* element, const char* key, int32_t value);

// The attribute readers of the level objects' elements. Every attribute is
// optional: a missing one leaves the member as it was. A number is read as
// atof reads it; what a damaged element holds (text that is no number, a
// value that is not finite or outside the range of the member) is refused
// or clamped with one line naming the level file being read.
void ReadObjectFloat(const tinyxml2::XMLElement* element, const char* key, float& member);
void ReadObjectInt(const tinyxml2::XMLElement* element, const char* key, int32_t& member);
