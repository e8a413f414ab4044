/*
 * Records the rectangles and shapes a callback sends to the global shader pipe through a temporary
 * observer, then copies out the texts it left in the global queue.
 */
#include "support/DrawCapture.h"

namespace
{
struct QuadLog : ScreenRectObserver
{
    void OnScreenRect(const ScreenRectRecord& record) override { quads.push_back(record); }
    void OnScreenQuad(const ScreenQuadRecord& record) override { shapes.push_back(record); }
    std::vector<ScreenRectRecord> quads;
    std::vector<ScreenQuadRecord> shapes;
};
} // namespace

std::vector<ScreenRectRecord> DrawnPass::With(const Texture* texture) const
{
    std::vector<ScreenRectRecord> found;
    for (const ScreenRectRecord& q : quads)
    {
        if (q.texture == texture)
        {
            found.push_back(q);
        }
    }
    return found;
}

const TextEntry* DrawnPass::Text(const std::u16string& text) const
{
    for (const TextEntry& t : texts)
    {
        if (text == t.mText)
        {
            // Points into this pass's own texts, so it is valid only while the pass lives and that
            // vector is unchanged.
            return &t;
        }
    }
    return nullptr;
}

DrawnPass CaptureDrawing(const std::function<void()>& draw)
{
    QuadLog log;
    gShaderPipe->mScreenRectObserver = &log;
    // Passes that queue no texts can be captured without a text manager.
    TextManager* texts = gTextManager;
    if (texts != nullptr)
    {
        texts->mQueueCount = 0;
        texts->mRenderAtOnce = 0;
    }
    draw();
    // The log is a local, so the pipe must drop it before this returns. It goes to null, not to an
    // earlier observer, so captures cannot nest.
    gShaderPipe->mScreenRectObserver = nullptr;
    DrawnPass drawn;
    drawn.quads = log.quads;
    drawn.shapes = log.shapes;
    if (texts != nullptr)
    {
        drawn.texts.assign(texts->mQueue, texts->mQueue + texts->mQueueCount);
        texts->mQueueCount = 0;
    }
    return drawn;
}
