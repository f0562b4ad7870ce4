#pragma once

#include <QStringList>

namespace platform {
class ViewController;
}

// The two list editors the settings screen opens: the poster blacklist
// (filled with a copy of the names) and the custom phrases.
class WordsScreens
{
public:
    static platform::ViewController *blackList(const QStringList &names);
    static platform::ViewController *customWords();
};
