#include "platform/RecordingUrlOpener.h"

namespace platform {

bool RecordingUrlOpener::open(const QUrl &url)
{
    QMutexLocker locker(&mLock);
    mOpened.append(url);
    return mAnswer && url.isValid() && !url.isRelative();
}

QList<QUrl> RecordingUrlOpener::opened() const
{
    QMutexLocker locker(&mLock);
    return mOpened;
}

void RecordingUrlOpener::clear()
{
    QMutexLocker locker(&mLock);
    mOpened.clear();
}

void RecordingUrlOpener::setAnswer(bool answer)
{
    QMutexLocker locker(&mLock);
    mAnswer = answer;
}

} // namespace platform
