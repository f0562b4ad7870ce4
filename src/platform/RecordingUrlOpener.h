#pragma once

#include "platform/UrlOpener.h"

#include <QList>
#include <QMutex>

namespace platform {

// Remembers every address it is asked to open and opens nothing (tests).
class RecordingUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;

    QList<QUrl> opened() const;
    void clear();
    // What open() answers for valid addresses (true by default).
    void setAnswer(bool answer);

private:
    mutable QMutex mLock;
    QList<QUrl> mOpened;
    bool mAnswer = true;
};

} // namespace platform
