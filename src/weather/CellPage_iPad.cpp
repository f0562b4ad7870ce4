#include "weather/CellPage_iPad.h"

#include <QLabel>

CellPage_iPad::CellPage_iPad(QWidget *parent) : CellPage(kPadSlots, parent)
{
    setObjectName(QStringLiteral("CellPage_iPad"));
    // Six columns are narrow: a long date takes two lines.
    for (const Slot &slot : slots())
        slot.mDay->setWordWrap(true);
}
