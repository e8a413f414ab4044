#include "TourWalks.h"

#include "support/TestEnv.h"

namespace tour
{
Options ShortForm()
{
    Options options;
    options.pages = {1, 2, 3, 4};
    options.onePerWorldType = true;
    options.levelSeconds = 4.0f;
    options.writePictures = false;
    options.progress = false;
    return options;
}

Report RunTour(const Options& options)
{
    Report report;
    // The game's user root lives only as long as the tour: a player's
    // progress is neither read nor changed by it.
    ScopedUserRoot user;
    TourGame game;
    if (!game.Boot())
    {
        PageRow row;
        row.id = "boot";
        row.title = "Start-up";
        row.note = "the game did not start";
        row.faults.push_back(std::string(bound::kLoad) + ": the game did not start");
        report.pages.push_back(row);
        return report;
    }
    if (options.menus)
    {
        WalkMenus(game, options, report);
    }
    if (options.endPages)
    {
        VisitEndPages(game, options, report);
    }
    if (options.levels)
    {
        WalkLevels(game, options, report);
    }
    for (PageRow& row : report.pages)
    {
        CheckPage(row);
    }
    game.Shutdown();
    return report;
}
} // namespace tour
