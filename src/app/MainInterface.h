#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/ViewController.h"
#include "shell/AppDelegate.h"

// The application's main interface: it makes the application delegate, its
// window, the root navigation controller and the tab bar controller with the
// tab set, and joins them to the delegate's outlets. Launching is the
// delegate's.
//
// Tabs, in order: "热帖" (hot list), "聚焦" (focus list), "版块" (board
// directory), "书签" (favourites and history), "设置" (settings). Each tab's
// root screen comes from its screen factory; a tab without one shows an
// empty page under its title.
class MainInterface : public QObject
{
    Q_OBJECT
public:
    enum class Tab { Hot, Focus, Boards, Bookmarks, Settings };
    // Makes the root screen of a tab, given the tab's title.
    using ScreenFactory = std::function<platform::ViewController *(const QString &title)>;

    static QList<Tab> tabOrder();
    static QString tabTitle(Tab tab);
    // The factory in use for a tab (the application's own unless replaced).
    static ScreenFactory screenFactory(Tab tab);
    // Replaces a tab's factory for the interfaces made from now on; an empty
    // one puts the application's own back.
    static void setScreenFactory(Tab tab, ScreenFactory factory);

    // Makes the delegate with the configuration from Preferences/edition.ini
    // and installs it as the application's delegate.
    explicit MainInterface(QObject *parent = nullptr);
    MainInterface(const EditionConfig &config, QObject *parent = nullptr);
    ~MainInterface() override;

    AppDelegate *delegate() const { return mDelegate; }

private:
    void build(AppDelegate *delegate);

    QPointer<AppDelegate> mDelegate;
};
