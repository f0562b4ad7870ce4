#pragma once

// The night check of the screen tests' pictures: every text a screen shows,
// in its labels and buttons and in the titles its channel strips and tab
// bar paint, readable on what lies behind it.

#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "support/TextContrast.h"
#include "uikit/ChannelView.h"

#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

namespace test {

// The titles the visible channel strips and tab bars of `screen` paint, in
// the screen's coordinates.
inline QList<DrawnText> paintedTitles(QWidget *screen)
{
    QList<DrawnText> titles;
    for (platform::TabBar *bar : screen->findChildren<platform::TabBar *>()) {
        if (!bar->isVisible())
            continue;
        const QList<platform::TabBarItem *> items = bar->items();
        for (int i = 0; i < items.size(); ++i) {
            const platform::TabBarItem *item = items.at(i);
            if (!item || item->title().isEmpty())
                continue;
            // Under the icon, or in the whole tab without one, as the bar
            // draws it.
            const QRect tab = bar->tabRect(i);
            const QRect title =
                item->image().isNull() ? tab : QRect(tab.left(), tab.bottom() - 15, tab.width(), 14);
            titles.append({item->title(), QRect(bar->mapTo(screen, title.topLeft()), title.size())});
        }
    }
    for (ChannelView *strip : screen->findChildren<ChannelView *>()) {
        if (!strip->isVisible())
            continue;
        const QRect seen = strip->visibleRegion().boundingRect();
        const QList<QRectF> rects = strip->itemRects();
        for (int i = 0; i < rects.size(); ++i) {
            const QRect box = rects.at(i).toAlignedRect().intersected(seen);
            if (box.width() > 0 && box.height() >= QFontMetrics(strip->font()).height())
                titles.append(
                    {strip->getItemString(i), QRect(strip->mapTo(screen, box.topLeft()), box.size())});
        }
    }
    return titles;
}

// Saves the picture of `screen` as <name>.png and expects each of its texts
// to reach WCAG's 4.5:1.
inline void expectReadable(QWidget *screen, const QString &name)
{
    const QStringList unreadable = unreadableTexts(screen, name, paintedTitles(screen));
    EXPECT_TRUE(unreadable.isEmpty()) << name.toStdString() << ":\n"
                                      << unreadable.join(QLatin1Char('\n')).toStdString();
}

} // namespace test
