#pragma once

// Records every tip (NLBaseAlert::ShowTipMessage) as it appears on screen.
// A tip stays up for a moment only, shorter still under a test's time
// scale: polling for the one on screen can miss it on a loaded machine,
// the record can't.

#include "uikit/NLBaseAlert.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace test {

class TipRecorder : public QObject
{
public:
    TipRecorder() { qApp->installEventFilter(this); }
    ~TipRecorder() override { qApp->removeEventFilter(this); }

    QStringList texts() const { return mTexts; }
    void clear() { mTexts.clear(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("tipMessage")) {
            if (auto *label = watched->findChild<QLabel *>(QStringLiteral("tipLabel")))
                mTexts.append(label->text());
        }
        return false;
    }

private:
    QStringList mTexts;
};

// Every tip on screen or waiting, in order.
inline QStringList tips()
{
    QStringList texts;
    if (QWidget *tip = NLBaseAlert::currentTip()) {
        if (auto *label = tip->findChild<QLabel *>())
            texts << label->text();
        else if (auto *self = qobject_cast<QLabel *>(tip))
            texts << self->text();
    }
    return texts + NLBaseAlert::pendingTips();
}

} // namespace test
