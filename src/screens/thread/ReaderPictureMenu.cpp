/*
 * Builds a popup from the sheet's titles plus a cancel entry and returns the picked entry's index
 * as a Choice.
 */
#include "screens/thread/ReaderPictureMenu.h"

#include "screens/thread/ReaderPictureSheet.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

QStringList ReaderPictureMenu::titles()
{
    return ReaderPictureSheet::buttonTitles() << QStringLiteral("取消");
}

ReaderPictureMenu::Choice ReaderPictureMenu::ask(QWidget *parent, const QPoint &globalPosition)
{
    QMenu menu(parent);
    const QStringList items = titles();
    // The index is the answer, so titles must keep the order of Choice.
    for (int i = 0; i < items.size(); ++i)
        menu.addAction(items.at(i))->setData(i);
    const QAction *chosen = menu.exec(globalPosition);
    return chosen ? Choice(chosen->data().toInt()) : Cancel;
}
