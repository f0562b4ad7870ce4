#pragma once

#include "shell/VTBaseTabBarController.h"

#include <QString>

// The application's tab bar controller: each tab's image is picked by words
// in the tab's title.
class VTBBSTabBarController : public VTBaseTabBarController
{
    Q_OBJECT
public:
    explicit VTBBSTabBarController(QObject *parent = nullptr);

    // The keyword table: the base name of the first row with a word that the
    // title contains ("tab_site_hot", ...); null for no title or no match.
    static QString tabImageBaseName(const QString &title);
    // The image's file name: the base name, "_nt" at night, "_s" when
    // selected, ".png"; null when the title matches no row.
    static QString tabImageName(const QString &title, bool night, bool selected);

    // The keyword table's image for the item's title (the index is not
    // used).
    QPixmap tabBarItem(platform::TabBarItem *item, int index, bool selected) override;
};
