// The editor as the game boots it: its six pages, its cameras, a clean boot
// log, and a page drawn through the editor's own render with the real texture
// cache and text manager.

#include "editor/Editor.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage.h"
#include "editor/EditorPage_Background.h"
#include "editor/EditorPage_Static.h"
#include "editor/EditorTuningPages.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"

#include "support/BootedGame.h"
#include "support/DrawCapture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace
{
// A page of one row of each value kind.
class ValuesPage : public EditorPage
{
public:
    ValuesPage() : EditorPage(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1) {}
    bool LoadContent() override
    {
        AddTitleRow(*this, u"Editor -- Values");
        AddElement(new EditorButtonFloat(this, u"scale", &number, 0.1f, 5.0f, 0.0f, 0, 0, 0, 0, 0));
        AddElement(new EditorButtonInt(this, u"count", &count, 1, 20, 0, 0, 0, 0, 0, 0));
        AddElement(new EditorButtonBool(this, u"lit", &lit, 0, 0, 0, 0, 0));
        return true;
    }
    float number = 1.0f;
    int32_t count = 12;
    bool lit = true;
};

bool IsErrorRecord(const std::string& record)
{
    return record.rfind("0 ", 0) == 0 || record.rfind("1 ", 0) == 0;
}
} // namespace

TEST(EditorPagesGame, TheBootMakesTheSixPagesAndTheCamerasWithoutAnErrorLine)
{
    LogCapture log;
    BootedGame game;
    ASSERT_FALSE(log.Records().empty());
    for (const std::string& record : log.Records())
    {
        EXPECT_FALSE(IsErrorRecord(record)) << record;
    }
    ASSERT_NE(gEditor, nullptr);
    EXPECT_NE(gEditor->mCamera, nullptr);
    EXPECT_NE(gEditor->mOffscreenCamera, nullptr);
    ASSERT_EQ(gEditor->mPages.size(), 6u);
    for (const char16_t* name : {u"Main", u"System Editor", u"Static Editor", u"Background Editor",
                                 u"Environment Editor", u"Character Editor"})
    {
        EXPECT_EQ(gEditor->mPages.count(name), 1u);
    }
    EXPECT_EQ(static_cast<EditorPage*>(gEditor->StaticPage()), gEditor->mPages[u"Static Editor"]);
    EXPECT_EQ(static_cast<EditorPage*>(gEditorPageBackground), gEditor->mPages[u"Background Editor"]);
    EXPECT_FALSE(gEditor->mActive);
}

TEST(EditorPagesGame, AnOpenPageDrawsItsHighlightAndItsRowsWithTheirValues)
{
    BootedGame game;
    auto* page = new ValuesPage();
    gEditor->RegisterPage(u"Values", page);
    gEditor->OpenPage(u"Values");
    page->Update(1.0f / 60.0f);
    ASSERT_TRUE(page->IsIdle());

    // Closed, the editor draws no page.
    EXPECT_TRUE(CaptureDrawing([] { gEditor->Render(); }).texts.empty());

    gEditor->mActive = true;
    const DrawnPass drawn = CaptureDrawing([] { gEditor->Render(); });
    gEditor->mActive = false;

    // The selected row (the first value row, at y 64) stands on its band:
    // 400 x 30 pixels at the page's place, the picture the generator wrote.
    const auto* firstRow = static_cast<const EditorButtonBase*>(*std::next(page->mElements.begin()));
    const std::vector<ScreenRectRecord> bands = drawn.With(firstRow->mSelectTexture);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_FLOAT_EQ(bands[0].x, 150.0f);
    EXPECT_FLOAT_EQ(bands[0].y, 50.0f + 64.0f);
    EXPECT_FLOAT_EQ(bands[0].width, 400.0f);
    EXPECT_FLOAT_EQ(bands[0].height, 30.0f);
    ASSERT_NE(bands[0].texture, nullptr);
    EXPECT_TRUE(bands[0].texture->IsValid());

    struct Expected
    {
        const char16_t* text;
        float x, y, scale;
    };
    for (const Expected& e : {Expected{u"Editor -- Values", 150.0f, 80.0f, 0.5f}, {u"scale", 150.0f, 114.0f, 0.5f},
                              {u"1.000000", 400.0f, 114.0f, 0.5f}, {u"count", 150.0f, 148.0f, 0.5f},
                              {u"12", 400.0f, 148.0f, 1.0f}, {u"lit", 150.0f, 182.0f, 0.5f},
                              {u"true", 400.0f, 182.0f, 1.0f}})
    {
        const TextEntry* text = drawn.Text(e.text);
        ASSERT_NE(text, nullptr) << std::string(e.text, e.text + std::char_traits<char16_t>::length(e.text));
        EXPECT_FLOAT_EQ(text->mX, e.x);
        EXPECT_FLOAT_EQ(text->mY, e.y);
        EXPECT_EQ(text->mR, 255);
        EXPECT_EQ(text->mA, 255);
    }
    // The float's value text is half the size of the int's and the bool's.
    const TextEntry* floatText = drawn.Text(u"1.000000");
    const TextEntry* intText = drawn.Text(u"12");
    ASSERT_NE(floatText, nullptr);
    ASSERT_NE(intText, nullptr);
    EXPECT_FLOAT_EQ(floatText->mScale * 2.0f, intText->mScale);
}
