#pragma once

// Taps as a reader makes them on the screens of the platform layer, for the
// widget and end-to-end tests.

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableView.h"

#include <QApplication>
#include <QTest>

namespace test {

// Lets posted events and next-turn calls run.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// A tap in the middle of a row of a table, scrolled into view first.
inline void tapRow(platform::TableView *table, const platform::IndexPath &path)
{
    table->scrollToRow(path, platform::TableView::ScrollPosition::Middle, false);
    settle();
    const QPoint point = (table->rectForRow(path).center() - table->contentOffset()).toPoint();
    QWidget *target = table->childAt(point);
    if (!target)
        target = table;
    const QPoint local = target->mapFrom(table, point);
    QTest::mousePress(target, Qt::LeftButton, {}, local);
    QTest::mouseRelease(target, Qt::LeftButton, {}, local);
    settle();
}

} // namespace test
