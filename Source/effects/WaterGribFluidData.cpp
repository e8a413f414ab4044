// The liquid properties file: its built-in records, its reader with the
// range of every value it takes, and its writer.

#include "effects/WaterGrib.h"

#include "core/files/FileSystem.h"
#include "core/files/Log.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Water, acid, lava and oil; every other kind is like water. A cell's heat
// is signed: its magnitude is the liquid's temperature, its sign the grid
// passes' "lively" mark (below 0 the scans throw the kind's splashes, steam,
// sparks or soot). Every base heat lies above 0, so a wet cell never reads
// as dry and the heat brush (which warms only heats above 0) warms every
// liquid; the passes share a cell's temperature with its neighbours of its
// kind by mHeatTransfer, relax it toward its base by the share mHeatLoss a
// step, hold it between mHeatMin and mHeatMax, and mark water lively while
// it moves or lies above 1.1 (it steams), acid while it moves, lava's
// surface now and then (sparks and smoke) and burning oil (above 5)
// likewise (soot). Water rests at 1.0, below its steam. Acid at 1.2 burns
// (heat above 1) and stays under its fumes (1.3) unless warmed. Lava is hot:
// an outline point resting in it warms toward the cell's temperature, so
// lava's base lies above the ignition of wood (2.0) with room to cross it
// within a second and below the ignition of the hardest-lit material (5.0);
// a flame in it warms it past that for a moment (its top is 6.0), slowly
// cooling back. Oil rests at 1.0 and burns when warmed above 5, cooling
// slowest. Water's heat warms nothing, so still water lights nothing.
struct BuiltInKind
{
    float friction;
    float resist;
    float density;
    float heatBase;
    float heatMax;
    float heatLoss;
    float heatTransfer;
};
// Water, acid, lava (slow, heavy and hot) and oil (light, floats on water).
constexpr BuiltInKind kBuiltInKinds[4] = {{0.98f, 0.1f, 1.0f, 1.0f, 8.0f, 0.015f, 0.05f},
                                          {0.97f, 0.12f, 1.1f, 1.2f, 8.0f, 0.01f, 0.05f},
                                          {0.9f, 0.3f, 1.5f, 4.0f, 6.0f, 0.005f, 0.02f},
                                          {0.96f, 0.15f, 0.8f, 1.0f, 8.0f, 0.0005f, 0.1f}};
constexpr float kBuiltInGravity = 0.05f;
// The least temperature of any liquid: a wet cell's heat is never 0.
constexpr float kBuiltInHeatMin = 0.1f;

// What a value of the file may hold. Shares of a step (friction, bounce,
// heat shares, the sideways chance) lie in 0..1; a density or base heat of 0
// or below would leave a liquid without weight or make a wet cell read as
// dry; the rest are kept within a hundred times the liquids' own scale,
// so that a value like 1e30 never reaches the passes. The seven values the
// loader sets whatever the file says are not checked: nothing of them is taken.
struct FluidRange
{
    float FluidProperties::*member;
    const char* name;
    float low;
    float high;
};
const FluidRange kFluidRanges[] = {
    {&FluidProperties::mFriction, "mFriction", 0.0f, 1.0f},
    {&FluidProperties::mResist, "mResist", 0.0f, 10.0f},
    {&FluidProperties::mRelease, "mRelease", 0.0f, 10.0f},
    {&FluidProperties::mWindPush, "mWindPush", -10.0f, 10.0f},
    {&FluidProperties::mLandFriction, "mLandFriction", 0.0f, 10.0f},
    {&FluidProperties::mLandBounce, "mLandBounce", 0.0f, 1.0f},
    {&FluidProperties::mGravity, "mGravity", -10.0f, 10.0f},
    {&FluidProperties::mGasRelease, "mGasRelease", 0.0f, 10.0f},
    {&FluidProperties::mGasReleaseAmount, "mGasReleaseAmount", 0.0f, 10.0f},
    {&FluidProperties::mGasLoss, "mGasLoss", 0.0f, 10.0f},
    {&FluidProperties::mVelToCenter, "mVelToCenter", 0.0f, 10.0f},
    {&FluidProperties::mResAddMin, "mResAddMin", 0.0f, 100.0f},
    {&FluidProperties::mResAddMax, "mResAddMax", 0.0f, 100.0f},
    {&FluidProperties::mDispersion, "mDispersion", 0.0f, 10.0f},
    {&FluidProperties::mMinDensity, "mMinDensity", 0.0f, 100.0f},
    {&FluidProperties::mXProb, "mXProb", 0.0f, 1.0f},
    {&FluidProperties::mDisperseMin, "mDisperseMin", 0.0f, 100.0f},
    {&FluidProperties::mPressureStart, "mPressureStart", 0.0f, 100.0f},
    {&FluidProperties::mSolidity, "mSolidity", 0.0f, 10.0f},
    {&FluidProperties::mSticky, "mSticky", 0.0f, 100.0f},
    {&FluidProperties::mDensity, "mDensity", 0.01f, 100.0f},
    {&FluidProperties::mHeatBase, "mHeatBase", 0.01f, 100.0f},
    {&FluidProperties::mHeatMin, "mHeatMin", 0.0f, 100.0f},
    {&FluidProperties::mHeatMax, "mHeatMax", 0.0f, 100.0f},
    {&FluidProperties::mHeatTransfer, "mHeatTransfer", 0.0f, 1.0f},
    {&FluidProperties::mHeatLoss, "mHeatLoss", 0.0f, 1.0f},
    {&FluidProperties::mDissolve, "mDissolve", 0.0f, 10.0f},
};

// A file damaged all over would bury the log: past this many refused values
// one line counts the rest.
constexpr size_t kRefusalLinesShown = 8;

// What the records took from a file, and a line for each value refused.
struct FluidDataReading
{
    int32_t mTaken = 0;
    std::vector<std::string> mRefusals;
};

std::string FormatFloat(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

// One value of a record: a value that is not a finite number, or lies
// outside its range, is refused and the field keeps its built-in value.
void ReadFluidValue(const tinyxml2::XMLElement* element, int32_t record, const FluidRange& range,
                    FluidProperties& fluid, FluidDataReading& reading)
{
    const char* text = element->Attribute(range.name);
    if (text == nullptr)
    {
        return;
    }
    float value = 0.0f;
    const bool number = element->QueryFloatAttribute(range.name, &value) == tinyxml2::XML_SUCCESS;
    const std::string builtIn = FormatFloat(DefaultFluidProperties(record).*range.member);
    const std::string field = std::string(kFluidDataFile) + ": FLUID " + std::to_string(record) + " " + range.name +
                              " \"" + text + "\"";
    if (!number || !std::isfinite(value))
    {
        reading.mRefusals.push_back(field + " is not a finite number; taking the built-in " + builtIn);
        return;
    }
    if (value < range.low || value > range.high)
    {
        reading.mRefusals.push_back(field + " is outside " + FormatFloat(range.low) + " to " +
                                    FormatFloat(range.high) + "; taking the built-in " + builtIn);
        return;
    }
    fluid.*range.member = value;
    ++reading.mTaken;
}

// The "FLUID" children of the root in order, one per record, at most one
// per liquid kind.
FluidDataReading ReadFluidRecords(const tinyxml2::XMLElement* root, FluidProperties* fluids)
{
    FluidDataReading reading;
    int32_t record = 0;
    for (const tinyxml2::XMLElement* element = root->FirstChildElement("FLUID");
         element != nullptr && record < kFluidKindCount; element = element->NextSiblingElement("FLUID"))
    {
        for (const FluidRange& range : kFluidRanges)
        {
            ReadFluidValue(element, record, range, fluids[record], reading);
        }
        ++record;
    }
    return reading;
}

void LogRefusals(const FluidDataReading& reading)
{
    for (size_t i = 0; i < reading.mRefusals.size() && i < kRefusalLinesShown; ++i)
    {
        LogString(1, reading.mRefusals[i]);
    }
    if (reading.mRefusals.size() > kRefusalLinesShown)
    {
        LogString(1, std::string(kFluidDataFile) + ": " +
                         std::to_string(reading.mRefusals.size() - kRefusalLinesShown) +
                         " more values refused; they take their built-in values");
    }
}
} // namespace

FluidProperties DefaultFluidProperties(int32_t kind)
{
    const BuiltInKind& row = kBuiltInKinds[kind >= 0 && kind < 4 ? kind : 0];
    FluidProperties f;
    f.mFriction = row.friction;
    f.mResist = row.resist;
    f.mGravity = kBuiltInGravity;
    f.mDensity = row.density;
    f.mHeatBase = row.heatBase;
    f.mHeatMin = kBuiltInHeatMin;
    f.mHeatMax = row.heatMax;
    f.mHeatLoss = row.heatLoss;
    f.mHeatTransfer = row.heatTransfer;
    return f;
}

void WaterGrib::SetFluidDataBuiltIn()
{
    for (int32_t k = 0; k < kFluidKindCount; ++k)
    {
        mFluid[k] = DefaultFluidProperties(k);
    }
}

void WaterGrib::ForceFluidValues()
{
    for (FluidProperties& fluid : mFluid)
    {
        fluid.mFlowX = 1.5f;
        fluid.mFlowY = 2.0f;
        fluid.mFrictionMul = 0.1f;
        fluid.mResAddMul = 0.0f;
        fluid.mFrcToVelX = 1.5f;
        fluid.mFrcToVelYUp = 0.5f;
        fluid.mFrcToVelYDown = 1.0f;
    }
}

void WaterGrib::LoadFluidData()
{
    // Every load starts from the built-in records: a field or record the
    // file lacks, or a value it refuses, keeps its built-in value, and a file
    // that cannot be read leaves every liquid flowing as built in rather
    // than at zero (no weight, no spreading).
    SetFluidDataBuiltIn();
    tinyxml2::XMLDocument document;
    bool parsed = false;
    try
    {
        const std::string text = FileSystem::Instance()->ReadWholeFile(kFluidDataFile, true);
        parsed = document.Parse(text.c_str(), text.size()) == tinyxml2::XML_SUCCESS &&
                 document.RootElement() != nullptr;
    }
    catch (const char*)
    {
        parsed = false;
    }
    if (!parsed)
    {
        ForceFluidValues();
        UploadFluidData();
        throw "Failed to load fluiddata";
    }
    const FluidDataReading reading = ReadFluidRecords(document.RootElement(), mFluid);
    if (reading.mTaken == 0)
    {
        // A bare file, or one whose every value is refused: one line says so.
        LogString(1, std::string(kFluidDataFile) + " holds no liquid value that can be used; every liquid keeps its "
                                                   "built-in properties");
    }
    else
    {
        LogRefusals(reading);
    }
    ForceFluidValues();
    UploadFluidData();
}

bool WaterGrib::SaveFluidData()
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("FluidData");
    document.InsertEndChild(root);
    for (int32_t r = 0; r < kFluidSavedCount; ++r)
    {
        tinyxml2::XMLElement* element = document.NewElement("FLUID");
        for (int32_t f = 0; f < kFluidFieldCount; ++f)
        {
            char value[64];
            std::snprintf(value, sizeof(value), "%f", static_cast<double>(mFluid[r].*kFluidFields[f]));
            element->SetAttribute(kFluidFieldNames[f], value);
        }
        root->InsertEndChild(element);
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    const std::string path = FileSystem::Instance()->GetAssetsPath() + kFluidDataFile;
    if (!WriteFileReplacing(path, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1)))
    {
        LogString(1, "Failed to save " + path);
        return false;
    }
    return true;
}
