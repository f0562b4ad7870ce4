#pragma once

#include <QString>

#include <functional>

// Where screens report that they are shown. The application delegate
// installs the handler at launch (an analytics event with the screen name as
// category); until then reports go nowhere. This is the whole interface the
// foundation layer needs of the delegate.
class ScreenTracker
{
public:
    using Handler = std::function<void(const QString &category)>;

    // An empty handler removes it.
    static void setHandler(Handler handler);
    static bool hasHandler();
    // Hands the name to the handler, when there is one.
    static void track(const QString &category);
};
