#include "support/DrawCapture.h"

namespace
{
struct QuadLog : ScreenRectObserver
{
    void OnScreenRect(const ScreenRectRecord& record) override { quads.push_back(record); }
    std::vector<ScreenRectRecord> quads;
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
            return &t;
        }
    }
    return nullptr;
}

DrawnPass CaptureDrawing(const std::function<void()>& draw)
{
    QuadLog log;
    gShaderPipe->mScreenRectObserver = &log;
    gTextManager->mQueueCount = 0;
    gTextManager->mRenderAtOnce = 0;
    draw();
    gShaderPipe->mScreenRectObserver = nullptr;
    DrawnPass drawn;
    drawn.quads = log.quads;
    drawn.texts.assign(gTextManager->mQueue, gTextManager->mQueue + gTextManager->mQueueCount);
    gTextManager->mQueueCount = 0;
    return drawn;
}
