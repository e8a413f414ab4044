// The liquid properties file: the shipped file holds the built-in records,
// a damaged value keeps its built-in value and is named with its file,
// record and field, and a file with nothing usable leaves every liquid as
// built in (weight, spreading and heat) with one line.

#include "effects/WaterGrib.h"

#include "support/LogCapture.h"
#include "support/ScopedFileRoots.h"
#include "support/ScopedGlobal.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace
{
// A grid over an assets root of the test's own.
class FluidDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(mAssets / "Levels");
        FileSystem::Instance()->SetPaths(mAssets.Path() + "/", mAssets.Path() + "/");
    }

    // The built-in records as the grid's own writer saves them, with one
    // attribute of one record replaced by the text.
    void WriteBuiltInWith(int record, const char* field, const std::string& text)
    {
        mGrid.SetFluidDataBuiltIn();
        ASSERT_TRUE(mGrid.SaveFluidData());
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.LoadFile(FilePath().c_str()), tinyxml2::XML_SUCCESS);
        tinyxml2::XMLElement* element = document.RootElement()->FirstChildElement("FLUID");
        for (int r = 0; r < record; ++r)
        {
            element = element->NextSiblingElement("FLUID");
        }
        element->SetAttribute(field, text.c_str());
        ASSERT_EQ(document.SaveFile(FilePath().c_str()), tinyxml2::XML_SUCCESS);
    }
    // Every record holds values of its own, far from the built-in ones, so
    // that a load that keeps what it had is told from one that starts anew.
    void FillWithOtherValues()
    {
        for (FluidProperties& fluid : mGrid.mFluid)
        {
            for (float FluidProperties::*field : kFluidFields)
            {
                fluid.*field = 0.0f;
            }
        }
    }
    std::string FilePath() const { return mAssets / kFluidDataFile; }

    ScopedFileRoots mRoots;
    TempFolder mAssets;
    // Before the grid: the grid's constructor makes itself the global, and
    // the global the program had must be the one given back.
    ScopedGlobal<WaterGrib*> mGlobal{gWaterGrib, &mGrid};
    WaterGrib mGrid;
};

// Each record equals the built-in one of its kind, with the seven values
// every load sets.
void ExpectBuiltInRecords(const WaterGrib& grid)
{
    for (int k = 0; k < kFluidKindCount; ++k)
    {
        const FluidProperties builtIn = DefaultFluidProperties(k);
        const FluidProperties& fluid = grid.mFluid[k];
        for (int f = 0; f < kFluidFieldCount; ++f)
        {
            const std::string name = kFluidFieldNames[f];
            if (name == "mFlowX" || name == "mFlowY" || name == "mFrictionMul" || name == "mResAddMul" ||
                name == "mFrcToVelX" || name == "mFrcToVelYUp" || name == "mFrcToVelYDown")
            {
                continue;
            }
            EXPECT_EQ(fluid.*kFluidFields[f], builtIn.*kFluidFields[f]) << "kind " << k << " " << name;
        }
        EXPECT_EQ(fluid.mFlowY, 2.0f) << "kind " << k << ": the forced values are set";
        EXPECT_GT(fluid.mGravity, 0.0f) << "kind " << k << ": the liquid falls and spreads";
        EXPECT_GT(fluid.mDensity, 0.0f) << "kind " << k;
        EXPECT_GT(fluid.mHeatBase, 0.0f) << "kind " << k << ": a wet cell never reads as dry";
    }
}
} // namespace

TEST_F(FluidDataFileTest, TheShippedFileHoldsTheBuiltInRecordsAndReadsWithoutALine)
{
    ScopedShippedAssets shipped;
    FillWithOtherValues();
    LogCapture log;
    mGrid.LoadFluidData();
    EXPECT_TRUE(log.LinesWith("fluiddata").empty());
    ExpectBuiltInRecords(mGrid);
    EXPECT_GT(mGrid.mFluid[2].mDensity, mGrid.mFluid[0].mDensity) << "lava is heavier than water";
    EXPECT_LT(mGrid.mFluid[3].mDensity, mGrid.mFluid[0].mDensity) << "oil floats on water";
}

TEST_F(FluidDataFileTest, ADamagedValueKeepsItsBuiltInValueAndIsNamed)
{
    struct Case
    {
        int record;
        const char* field;
        const char* text;
        // Taken as written, or refused for the built-in value with a line saying why.
        bool taken;
        float written;
        const char* why;
    };
    const Case cases[] = {
        {0, "mDensity", "0", false, 0.0f, "is outside 0.01 to 100"},
        {1, "mDensity", "-3", false, 0.0f, "is outside 0.01 to 100"},
        {2, "mDensity", "1e30", false, 0.0f, "is outside 0.01 to 100"},
        {3, "mDensity", "nan", false, 0.0f, "is not a finite number"},
        {0, "mGravity", "abc", false, 0.0f, "is not a finite number"},
        {4, "mGravity", "inf", false, 0.0f, "is not a finite number"},
        {2, "mHeatBase", "0", false, 0.0f, "is outside 0.01 to 100"},
        {1, "mFriction", "1.5", false, 0.0f, "is outside 0 to 1"},
        {5, "mXProb", "-0.25", false, 0.0f, "is outside 0 to 1"},
        {21, "mHeatTransfer", "3", false, 0.0f, "is outside 0 to 1"},
        {0, "mDensity", "2.5", true, 2.5f, nullptr},
        {3, "mGravity", "-0.2", true, -0.2f, nullptr},
        {1, "mWindPush", "-3", true, -3.0f, nullptr},
        {2, "mHeatMax", "100", true, 100.0f, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + " of record " + std::to_string(c.record) + " = " + c.text);
        WriteBuiltInWith(c.record, c.field, c.text);
        FillWithOtherValues();
        LogCapture log;
        mGrid.LoadFluidData();
        int f = 0;
        while (std::string(kFluidFieldNames[f]) != c.field)
        {
            ++f;
        }
        const float builtIn = DefaultFluidProperties(c.record).*kFluidFields[f];
        EXPECT_EQ(mGrid.mFluid[c.record].*kFluidFields[f], c.taken ? c.written : builtIn);
        const std::vector<std::string> lines = log.LinesWith("fluiddata");
        if (c.taken)
        {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << "one line for one value";
        char builtInText[32];
        std::snprintf(builtInText, sizeof(builtInText), "%g", static_cast<double>(builtIn));
        const std::string expected = std::string("1 Levels/fluiddata.xml: FLUID ") + std::to_string(c.record) + " " +
                                     c.field + " \"" + c.text + "\" " + c.why + "; taking the built-in " +
                                     builtInText;
        EXPECT_EQ(lines[0], expected);
        // The other liquids read their values from the file as ever.
        EXPECT_EQ(mGrid.mFluid[(c.record + 1) % 4].mDensity, DefaultFluidProperties((c.record + 1) % 4).mDensity);
    }
}

TEST_F(FluidDataFileTest, AFileWithNothingUsableLeavesEveryLiquidBuiltInWithOneLine)
{
    std::string nanRecords = "<FluidData>";
    for (int r = 0; r < kFluidSavedCount; ++r)
    {
        nanRecords += "<FLUID";
        for (const char* name : kFluidFieldNames)
        {
            nanRecords += std::string(" ") + name + "=\"nan\"";
        }
        nanRecords += "/>";
    }
    nanRecords += "</FluidData>";
    struct Case
    {
        const char* what;
        std::string text;
        bool missing;
        // Refused files throw to the level load, which names them; the others name themselves.
        bool refused;
    };
    const Case cases[] = {
        {"missing", "", true, true},
        {"empty", "", false, true},
        {"cut short", "<FluidData><FLUID mDensity=\"1.0\"", false, true},
        {"not XML", "\x01\x02 binary", false, true},
        {"bare", "<FluidData/>", false, false},
        {"records without attributes", "<FluidData><FLUID/><FLUID/></FluidData>", false, false},
        {"NaN everywhere", nanRecords, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(FilePath());
        if (!c.missing)
        {
            WriteText(FilePath(), c.text);
        }
        FillWithOtherValues();
        LogCapture log;
        bool threw = false;
        try
        {
            mGrid.LoadFluidData();
        }
        catch (const char* message)
        {
            threw = true;
            EXPECT_STREQ(message, "Failed to load fluiddata");
        }
        EXPECT_EQ(threw, c.refused);
        const std::vector<std::string> lines = log.LinesWith("fluiddata");
        if (c.refused)
        {
            EXPECT_TRUE(lines.empty()) << "the level load names the file";
        }
        else
        {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], "1 Levels/fluiddata.xml holds no liquid value that can be used; every liquid keeps "
                                "its built-in properties");
        }
        ExpectBuiltInRecords(mGrid);
    }
}

TEST_F(FluidDataFileTest, AFileDamagedAllOverNamesTheFirstValuesAndCountsTheRest)
{
    // Record 0 is sound; records 1 to 3 carry 1e30 in ten fields each.
    std::string text = "<FluidData><FLUID mDensity=\"1.25\"/>";
    for (int r = 1; r <= 3; ++r)
    {
        text += "<FLUID";
        for (const char* name : {"mFriction", "mResist", "mRelease", "mLandFriction", "mLandBounce", "mGravity",
                                 "mGasRelease", "mGasLoss", "mDensity", "mHeatBase"})
        {
            text += std::string(" ") + name + "=\"1e30\"";
        }
        text += "/>";
    }
    text += "</FluidData>";
    WriteText(FilePath(), text);
    LogCapture log;
    mGrid.LoadFluidData();
    const std::vector<std::string> lines = log.LinesWith("fluiddata");
    ASSERT_EQ(lines.size(), 9u) << "eight values named, the rest counted";
    EXPECT_NE(lines[0].find("FLUID 1 mFriction \"1e30\" is outside 0 to 1"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[8], "1 Levels/fluiddata.xml: 22 more values refused; they take their built-in values");
    EXPECT_EQ(mGrid.mFluid[0].mDensity, 1.25f) << "the sound value is taken";
    for (int r = 1; r <= 3; ++r)
    {
        EXPECT_EQ(mGrid.mFluid[r].mGravity, DefaultFluidProperties(r).mGravity) << r;
        EXPECT_EQ(mGrid.mFluid[r].mDensity, DefaultFluidProperties(r).mDensity) << r;
    }
}

TEST_F(FluidDataFileTest, RecordsPastTheThirtiethAreIgnoredAndMissingOnesAreBuiltIn)
{
    std::string text = "<Liquids>";
    for (int r = 0; r < 40; ++r)
    {
        text += "<FLUID mDensity=\"" + std::to_string(2 + r) + "\"/><Other mDensity=\"99\"/>";
    }
    text += "</Liquids>";
    WriteText(FilePath(), text);
    LogCapture log;
    mGrid.LoadFluidData();
    EXPECT_TRUE(log.LinesWith("fluiddata").empty()) << "any root name and other children are accepted";
    for (int k = 0; k < kFluidKindCount; ++k)
    {
        EXPECT_EQ(mGrid.mFluid[k].mDensity, static_cast<float>(2 + k)) << k;
        EXPECT_EQ(mGrid.mFluid[k].mGravity, DefaultFluidProperties(k).mGravity) << k << ": a value the file lacks";
    }
}
