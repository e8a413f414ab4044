#pragma once

#include <cstdint>
#include <string>

class GO_Mesh;
class File;

namespace tinyxml2
{
class XMLDocument;
}

// A line object holds at most this many points, a container at most this
// many line objects.
constexpr int32_t kMaxLineObjectPoints = 5000;
constexpr int32_t kMaxLineObjects = 500;
constexpr int32_t kLinePointRecordSize = 48;

// The 48-byte form of an outline point in a level container.
struct LinePointRecord
{
    float mPos[4];       // the point's position on the drawn path
    float mDirection[4]; // its direction (normal) vector
    float mTopU;         // top-strip texture coordinate
    float mEdge;         // edge flag (fractional values mark welds, so its bits are kept)
    uint8_t mUnused[8];  // always written as zeros
};
static_assert(sizeof(LinePointRecord) == kLinePointRecordSize, "container point records are 48 bytes");

// The staging array through which one line object's points are read or
// written at once.
extern LinePointRecord gLinePointBuffer[kMaxLineObjectPoints];

// Where the files of one level live. Every name is relative to its root.
struct LevelFileNames
{
    std::string mXmlName;       // the bare level XML file name, e.g. "lev2_2.xml"
    std::string mXmlPath;       // "Levels/..." or "UserLevels/..."
    bool mXmlInAssets = false;
    std::string mContainerPath; // the container, "..._lines.txt.le" or "....txt.le"
    bool mContainerInAssets = false;
    std::string mName;          // the level's mName ("lev2_2", "userlevel4"); empty for story levels
    bool mDownloaded = false;   // a downloaded level's slot: never made from the template
};

// The names for a level id: 0 a story level of the front end's selection,
// above 0 the player's own level, below 0 a downloaded level; the copy slot
// (the editor's test level) overrides the id.
LevelFileNames GetLevelFileNames(int32_t levelId, bool copySlot);

// The embedded level XML of the container read last, and the XML file name
// it belongs to (empty when the last read failed). The level readers take
// the text from here before they look for a file, so that a shipped level
// is never written into the assets folder.
extern std::string gLevelXmlText;
extern std::string gLevelXmlName;

// The level XML file of the name and id, relative to its root: "Levels/"
// (assets) for id 0 outside the copy slot, else "UserLevels/" (user root).
std::string LevelXmlPath(const std::string& fileName, int32_t levelId);

// Parses the level XML for the file name and level id: the text of the
// container just read when it belongs to that name, otherwise the file
// ("Levels/" under the assets root for id 0 outside the copy slot, else
// "UserLevels/" under the user root). False when neither parses.
bool ParseLevelXml(tinyxml2::XMLDocument& document, const std::string& fileName, int32_t levelId);

// Reads the level container of the level XML file name and id: the line
// objects, the liquid block and the embedded level XML. Returns false and
// logs "Failed to load in LoadLineObjectsOneFile() " + container name and
// the reason when the container is missing or damaged; the line objects
// are then empty and no level text is kept.
bool LoadLineObjectsOneFile(const std::string& fileName, int32_t levelId);

// Writes the level container for the level XML just written at xmlPath
// (a full path): line objects, liquid block and the XML text, through a
// temporary file. Hands the saved level to the Workshop when publishing.
// Returns 1 when the container was written, 0 otherwise.
int32_t SaveLineObjectsOneFile(const std::string& xmlPath);

// Copies the mesh's outline over the points of its line object.
void UpdateLineObjectFromMesh(GO_Mesh* mesh);
