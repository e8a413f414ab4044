// The rectangle that start-up draws over the whole window just before the
// frame loop, read back from the window after the real start-up.

#include "game/Game.h"
#include "render/Render.h"

#include "support/TestEnv.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

TEST(StartupRectangle, CoversTheWindowInWhite)
{
    ScopedUserRoot user;
    GameStartup();

    // It is drawn after the boot's last swap, so it is in the back buffer.
    glReadBuffer(GL_BACK);
    const int width = static_cast<int>(gRender->GetWidth());
    const int height = static_cast<int>(gRender->GetHeight());
    const int points[][2] = {{0, 0}, {width - 1, 0}, {width / 2, height / 2}, {0, height - 1}, {width - 1, height - 1}};
    for (const auto& point : points)
    {
        uint8_t pixel[4] = {};
        glReadPixels(point[0], point[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        for (int channel = 0; channel < 3; ++channel)
        {
            EXPECT_GE(static_cast<int>(pixel[channel]), 250) << "channel " << channel << " at " << point[0] << ", "
                                                            << point[1];
        }
    }
    GameShutdown();
}
