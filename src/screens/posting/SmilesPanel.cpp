#include "screens/posting/SmilesPanel.h"

#include "platform/ui/View.h"

#include <QPushButton>

SmilesPanel::SmilesPanel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SmilesPanel::layoutButtonWithAction(std::function<void(int tag)> action)
{
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    QList<QPushButton *> row;
    int x = kSpacing;
    int top = kSpacing;
    int rowHeight = 0;
    const auto closeRow = [&] {
        for (QPushButton *button : std::as_const(row))
            button->move(button->x(), top + (rowHeight - button->height()) / 2);
        top += rowHeight + kSpacing;
        x = kSpacing;
        rowHeight = 0;
        row.clear();
    };
    for (int i = 0; i < mSmiles.size(); ++i) {
        // The manager has fetched what could be fetched: a missing icon is
        // not asked for again here, on the interface thread.
        const QImage icon = mSmiles[i]->localImage();
        if (icon.isNull())
            continue;
        if (x + icon.width() + kSpacing >= width() && !row.isEmpty())
            closeRow();
        auto *button = new QPushButton(this);
        button->setFlat(true);
        button->setIcon(QIcon(QPixmap::fromImage(icon)));
        button->setIconSize(icon.size());
        button->setProperty("tag", i);
        platform::View::setPlainToolTip(button, mSmiles[i]->text);
        button->setGeometry(x, top, icon.width(), icon.height());
        connect(button, &QPushButton::clicked, this, [action, i] {
            if (action)
                action(i);
        });
        button->show();
        row.append(button);
        rowHeight = qMax(rowHeight, icon.height());
        x += icon.width() + kSpacing;
    }
}
