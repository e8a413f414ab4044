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

// The attribute readers of the level XML. Every attribute is optional: a
// missing one leaves the member as it was. A number is read as atof reads
// it; what a damaged element holds (text that is no number, a value that is
// not finite or outside the range of the member) is refused or clamped with
// one line naming the level file being read.

// Every float of a level file, on its objects' elements and on the others
// (header values, lights, start points, pickups); report false reads an
// element again without repeating its lines.
void ReadXmlFloat(const tinyxml2::XMLElement* element, const char* key, float& member, bool report = true);
// The whole numbers of the objects' elements.
void ReadObjectInt(const tinyxml2::XMLElement* element, const char* key, int32_t& member);
