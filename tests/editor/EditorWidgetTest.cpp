// The editor's widgets without a window: how the value rows step, how a page
// moves its cursor, scrolls, shows its rows, opens, closes and goes back, and
// how the editor registers and opens pages by name.

#include "editor/Editor.h"
#include "editor/EditorButtons.h"
#include "editor/EditorPage.h"
#include "editor/EditorTuningPages.h"
#include "render/Camera.h"
#include "backgrounds/BackgroundPageState.h"
#include "editor/EditorPage_Background.h"
#include "editor/EditorPage_Static.h"
#include "world/GameObject.h"

#include "support/LogCapture.h"
#include "support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

// A row that counts how often the page draws it.
class CountedRow : public EditorButtonBase
{
public:
    CountedRow(EditorPage* parent, float height) : EditorButtonBase(parent, 0.0f, 0.0f, 400.0f, height, 0) {}
    void Render(float, float, float scale) override
    {
        ++renders;
        lastScale = scale;
    }
    int renders = 0;
    float lastScale = 0.0f;
};

// A page whose content is a title and a number of rows, rebuilt on every load.
class RowsPage : public EditorPage
{
public:
    explicit RowsPage(int rows, float rowHeight = 20.0f, bool loads = true)
        : EditorPage(nullptr, 0.0f, 0.0f, 400.0f, 600.0f, 1), mRows(rows), mRowHeight(rowHeight), mLoads(loads)
    {
    }
    bool LoadContent() override
    {
        ++loads;
        AddTitleRow(*this, u"Editor -- Test");
        for (int i = 0; i < mRows; ++i)
        {
            AddElement(new CountedRow(this, mRowHeight));
        }
        return mLoads;
    }
    // The cursor's row counted from the first element (the title is 0).
    int CursorIndex() const
    {
        int index = 0;
        for (UIElement* element : mElements)
        {
            if (element == CursorElement())
            {
                return index;
            }
            ++index;
        }
        return -1;
    }
    CountedRow* Row(int i) const
    {
        auto it = mElements.begin();
        std::advance(it, i + 1);
        return static_cast<CountedRow*>(*it);
    }
    // One frame of page time, then the code.
    bool Step(int32_t code)
    {
        Update(kFrame);
        return HandleInput(code);
    }
    // Lets the repeat time run out.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
        {
            Update(kFrame);
        }
    }
    int loads = 0;

private:
    int mRows;
    float mRowHeight;
    bool mLoads;
};

struct StepCase
{
    const char* what;
    int kind; // 0 float, 1 int, 2 bool
    float start;
    float step;
    float max;
    float min;
    std::vector<int32_t> codes;
    std::vector<float> after; // the value after each code
    std::vector<bool> answered;
};
} // namespace

TEST(EditorWidgets, ValueRowsStepTowardsTheirBoundsAsTheEditorSpecifies)
{
    const StepCase cases[] = {
        {"float snaps within one step of its maximum", 0, 0.2f, 0.3f, 1.0f, 0.0f, {6, 6, 6}, {0.5f, 1.0f, 1.0f},
         {true, true, true}},
        {"float decreases onto its minimum from 0.2", 0, 0.2f, 0.3f, 1.0f, 0.0f, {7}, {0.0f}, {true}},
        {"float decreases onto its minimum from 0.5", 0, 0.5f, 0.3f, 1.0f, 0.0f, {7}, {0.0f}, {true}},
        {"float 8.5 goes to 10, 8 goes to 9 first", 0, 8.0f, 1.0f, 10.0f, 0.0f, {6, 6}, {9.0f, 10.0f},
         {true, true}},
        {"float ignores press, back and row moves", 0, 0.4f, 0.3f, 1.0f, 0.0f, {0, 1, 2, 3}, {0.4f, 0.4f, 0.4f, 0.4f},
         {false, false, false, false}},
        {"int steps past its maximum once", 1, 9.0f, 3.0f, 10.0f, 0.0f, {6, 6}, {12.0f, 10.0f}, {true, true}},
        {"int steps past its minimum once", 1, 1.0f, 3.0f, 10.0f, 0.0f, {7, 7}, {-2.0f, 0.0f}, {true, true}},
        {"int ignores a press", 1, 4.0f, 1.0f, 10.0f, 0.0f, {0}, {4.0f}, {false}},
        {"bool flips on press, increase and decrease", 2, 0.0f, 0.0f, 0.0f, 0.0f, {0, 6, 7, 3, 1},
         {1.0f, 0.0f, 1.0f, 1.0f, 1.0f}, {true, true, true, false, false}},
    };
    for (const StepCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        float f = c.start;
        int32_t i = static_cast<int32_t>(c.start);
        bool b = c.start != 0.0f;
        EditorButtonFloat floatRow(nullptr, u"f", &f, c.step, c.max, c.min, 0, 0, 0, 0, 0);
        EditorButtonInt intRow(nullptr, u"i", &i, static_cast<int32_t>(c.step), static_cast<int32_t>(c.max),
                               static_cast<int32_t>(c.min), 0, 0, 0, 0, 0);
        EditorButtonBool boolRow(nullptr, u"b", &b, 0, 0, 0, 0, 0);
        UIElement* row = c.kind == 0 ? static_cast<UIElement*>(&floatRow)
                                     : (c.kind == 1 ? static_cast<UIElement*>(&intRow) : &boolRow);
        for (size_t k = 0; k < c.codes.size(); ++k)
        {
            EXPECT_EQ(row->HandleInput(c.codes[k]), c.answered[k]) << "code " << c.codes[k];
            const float value = c.kind == 0 ? f : (c.kind == 1 ? static_cast<float>(i) : (b ? 1.0f : 0.0f));
            EXPECT_NEAR(value, c.after[k], 1e-6f) << "after code " << c.codes[k];
        }
    }
    // The label is the row's text; the rows that only show text never take the cursor.
    float value = 0.0f;
    EditorButtonFloat labelled(nullptr, u"Gravity", &value, 1.0f, 2.0f, 0.0f, 0, 0, 0, 0, 0);
    EXPECT_EQ(labelled.mText, u"Gravity");
    EXPECT_TRUE(labelled.IsSelectable());
    EditorStaticText text(nullptr, 0, 0, 0, 0, 0);
    EXPECT_FALSE(text.IsSelectable());
    EXPECT_FALSE(text.HandleInput(0));
}

TEST(EditorWidgets, APageOfATitleAndThreeRowsMovesItsCursorOncePerRepeatAndWraps)
{
    RowsPage page(3);
    page.Open();
    EXPECT_EQ(page.loads, 1);
    EXPECT_EQ(page.mState, EditorPage::kOpening);
    // Input while the page opens is dropped.
    EXPECT_FALSE(page.HandleInput(3));
    page.Update(kFrame);
    ASSERT_TRUE(page.IsIdle());
    EXPECT_EQ(page.CursorIndex(), 1) << "the title is passed over";
    EXPECT_TRUE(page.Row(0)->IsSelected());
    EXPECT_TRUE(page.mIsSelected) << "an open page selects itself";

    // The first move waits for the page's repeat time to run out.
    page.Settle();
    page.Step(3);
    EXPECT_EQ(page.CursorIndex(), 2);
    EXPECT_FALSE(page.Row(0)->IsSelected());
    EXPECT_TRUE(page.Row(1)->IsSelected());
    // A second next code in the following frame comes within 0.1 s: no move.
    page.Step(3);
    EXPECT_EQ(page.CursorIndex(), 2);
    page.Settle();
    page.Step(3);
    EXPECT_EQ(page.CursorIndex(), 3);
    // Past the last row comes the first; before the first the last.
    page.Settle();
    page.Step(3);
    EXPECT_EQ(page.CursorIndex(), 1);
    page.Settle();
    page.Step(2);
    EXPECT_EQ(page.CursorIndex(), 3);

    // Presses go to the row; a row that does not answer drops them.
    page.Settle();
    EXPECT_FALSE(page.Step(0));
    EXPECT_EQ(page.CursorIndex(), 3);

    // Adding a row to an idle page leaves it without a cursor until it opens again.
    page.AddElement(new CountedRow(&page, 20.0f));
    page.Settle();
    page.Step(3);
    EXPECT_EQ(page.CursorElement(), nullptr);
    page.Open();
    EXPECT_EQ(page.loads, 2) << "opening rebuilds the rows";
    EXPECT_EQ(page.mElements.size(), 4u);
    page.Update(kFrame);
    EXPECT_EQ(page.CursorIndex(), 1);

    // A page with a single row keeps it; closing is ignored unless idle or opening.
    RowsPage single(1);
    single.Open();
    single.Settle();
    single.Step(3);
    single.Settle();
    single.Step(2);
    EXPECT_EQ(single.CursorIndex(), 1);
    single.Close();
    EXPECT_EQ(single.mState, EditorPage::kClosing);
    EXPECT_FALSE(single.Row(0)->IsSelected()) << "closing lets go of the cursor's row";
    single.Close();
    single.mState = EditorPage::kActivating;
    single.Close();
    EXPECT_EQ(single.mState, EditorPage::kActivating);
    single.mState = EditorPage::kClosing;
    EXPECT_FALSE(single.HandleInput(2)) << "a closing page takes no input";
    single.Update(kFrame);
    EXPECT_EQ(single.mState, EditorPage::kClosed);
}

TEST(EditorWidgets, SelectingARowBelowThePageScrollsAndOnlyRowsInsideThePageAreDrawn)
{
    // The title stands at y 30, row i at 64 + 34 i, each 20 high, on a page
    // 600 high.
    RowsPage page(20, 20.0f);
    page.Open();
    page.Update(kFrame);
    page.Render(150.0f, 50.0f, 1.0f);
    // Unscrolled, row 15 (y 574) ends inside the page, row 16 (y 608) not.
    EXPECT_EQ(page.Row(0)->renders, 1);
    EXPECT_FLOAT_EQ(page.Row(0)->lastScale, 0.5f) << "rows are drawn at half size";
    EXPECT_EQ(page.Row(15)->renders, 1);
    EXPECT_EQ(page.Row(16)->renders, 0);

    for (int moves = 0; moves < 19; ++moves)
    {
        page.Settle();
        page.Step(3);
    }
    // The last row (y 710) is selected: the list scrolls by 710 - 600 + 34.
    ASSERT_EQ(page.CursorIndex(), 20);
    ASSERT_FLOAT_EQ(page.mScroll, 144.0f);
    for (int i = 0; i < 20; ++i)
    {
        page.Row(i)->renders = 0;
    }
    page.Render(150.0f, 50.0f, 1.0f);
    // Rows above scroll - 34 (y 110) are hidden: rows 0 and 1; row 2 (y 132)
    // and the last row are drawn.
    EXPECT_EQ(page.Row(0)->renders, 0);
    EXPECT_EQ(page.Row(1)->renders, 0);
    EXPECT_EQ(page.Row(2)->renders, 1);
    EXPECT_EQ(page.Row(19)->renders, 1);

    // Back to a row inside the page: the scroll returns to 0.
    page.Settle();
    page.Step(3);
    EXPECT_EQ(page.CursorIndex(), 1);
    EXPECT_FLOAT_EQ(page.mScroll, 0.0f);

    // A closed page draws nothing.
    RowsPage closed(2);
    closed.LoadContent();
    closed.Render(150.0f, 50.0f, 1.0f);
    EXPECT_EQ(closed.Row(0)->renders, 0);
}

TEST(EditorWidgets, PagesOpenByNameAndGoBackWithoutRebuilding)
{
    Editor editor;
    ScopedGlobal<EditorState*> current(gEditorState, &editor);
    auto* first = new RowsPage(2);
    auto* second = new RowsPage(2);
    editor.RegisterPage(u"First", first);
    editor.RegisterPage(u"Second", second);
    EXPECT_EQ(first->loads, 1) << "registering loads the content once";

    LogCapture log;
    editor.OpenPage(u"First");
    ASSERT_EQ(editor.mCurrentPage, first);
    EXPECT_EQ(first->mBackPage, nullptr);
    first->Settle();
    // Back on a page with no back page does nothing.
    first->Step(1);
    EXPECT_EQ(editor.mCurrentPage, first);
    EXPECT_TRUE(first->IsIdle());

    // A next row opens the page its label names.
    first->AddElement(new EditorButtonNext(first, u"Second", 0, 0, 0, 0, 0));
    first->Update(kFrame);
    for (UIElement* element : first->mElements)
    {
        if (element->mText == u"Second")
        {
            EXPECT_TRUE(element->HandleInput(0));
        }
    }
    ASSERT_EQ(editor.mCurrentPage, second);
    EXPECT_EQ(first->mState, EditorPage::kClosing);
    EXPECT_EQ(second->mBackPage, first);
    EXPECT_EQ(second->loads, 2);
    second->Settle();
    first->Settle();
    ASSERT_EQ(first->mState, EditorPage::kClosed);
    const int firstLoads = first->loads;
    second->Step(1);
    EXPECT_EQ(editor.mCurrentPage, first);
    EXPECT_EQ(first->loads, firstLoads) << "going back keeps the page's rows";
    EXPECT_EQ(first->mState, EditorPage::kActivating);
    first->Update(kFrame);
    EXPECT_TRUE(first->IsIdle());

    // A name that is not registered opens nothing and is logged once.
    editor.OpenPage(u"Particle Editor");
    editor.OpenPage(u"Particle Editor");
    EXPECT_EQ(editor.mCurrentPage, first);
    EXPECT_EQ(log.LinesWith("Particle Editor").size(), 1u);

    // A page whose content does not load is not registered.
    auto* broken = new RowsPage(1, 20.0f, false);
    editor.RegisterPage(u"Broken", broken);
    EXPECT_EQ(editor.mPages.count(u"Broken"), 0u);
    EXPECT_EQ(log.LinesWith("Broken").size(), 1u);

    // Closing the editor closes its page and forgets the selection.
    GameObject selected;
    editor.mActive = true;
    editor.mSelected = &selected;
    editor.Close();
    EXPECT_FALSE(editor.mActive);
    EXPECT_EQ(editor.mCurrentPage, nullptr);
    EXPECT_EQ(editor.mSelected, nullptr);
    EXPECT_EQ(first->mState, EditorPage::kClosing);
}

TEST(EditorWidgets, TheEditorRegistersItsSixPagesInOrderWithoutAWindow)
{
    Editor editor;
    ScopedGlobal<EditorState*> current(gEditorState, &editor);
    ScopedGlobal<BackgroundPageState*> background(gBackgroundPageState, nullptr);
    ASSERT_NE(editor.mCamera, nullptr) << "the editor makes its free camera";
    EXPECT_EQ(editor.mCamera->mMode, 0);
    EXPECT_FALSE(editor.mDebugText);
    editor.RegisterEditorPages();
    EXPECT_TRUE(editor.mDebugText);
    ASSERT_EQ(editor.mPages.size(), 6u);
    for (const char16_t* name : {u"Main", u"System Editor", u"Static Editor", u"Background Editor",
                                 u"Environment Editor", u"Character Editor"})
    {
        ASSERT_EQ(editor.mPages.count(name), 1u);
        const EditorPage* page = editor.mPages[name];
        EXPECT_EQ(page->mWidth, 400.0f);
        EXPECT_EQ(page->mHeight, 600.0f);
        EXPECT_EQ(page->mPositioned, 1);
        EXPECT_EQ(page->mState, EditorPage::kClosed);
    }
    EXPECT_EQ(static_cast<EditorPage*>(editor.StaticPage()), editor.mPages[u"Static Editor"]);
    EXPECT_EQ(static_cast<EditorPage*>(gEditorPageBackground), editor.mPages[u"Background Editor"]);
    EXPECT_EQ(editor.mPages[u"Main"]->mElements.front()->mText, u"Editor -- Main");
    EXPECT_FALSE(editor.mPages[u"Main"]->mElements.front()->IsSelectable());
}
