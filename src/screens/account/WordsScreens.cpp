/*
 * Builds the two editor screens behind their base type, so callers need not include the concrete
 * classes; each call makes a new screen.
 */
#include "screens/account/WordsScreens.h"

#include "screens/account/CustomComWordsViewController.h"
#include "screens/account/VTBlackListViewController.h"

platform::ViewController *WordsScreens::blackList(const QStringList &names)
{
    auto *screen = new VTBlackListViewController;
    screen->dataSources() = names;
    return screen;
}

platform::ViewController *WordsScreens::customWords()
{
    return new CustomComWordsViewController;
}
