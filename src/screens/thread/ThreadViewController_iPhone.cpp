/*
 * Supplies the forum's own parts of the thread screen by overriding the base screen's methods: new
 * parser and author objects on each call, with the reply quote and the bookmark passed on to the
 * shared reader helpers.
 */
#include "screens/thread/ThreadViewController_iPhone.h"

#include "forum/model/Settings.h"
#include "forum/parsers/dravikBBSAuthor.h"
#include "forum/parsers/dravikContentParser.h"
#include "screens/thread/ReaderActionTargets.h"
#include "screens/thread/ReaderFloorActions.h"

ThreadViewController_iPhone::ThreadViewController_iPhone(QObject *parent) : ThreadViewController(parent) {}

ThreadViewController_iPhone::~ThreadViewController_iPhone() = default;

std::unique_ptr<BBSContentParser> ThreadViewController_iPhone::newContentParser()
{
    return std::make_unique<dravikContentParser>();
}

ThreadViewController *ThreadViewController_iPhone::newThreadScreen() const
{
    // Created without a parent, so whoever receives the screen has to take ownership of it.
    return new ThreadViewController_iPhone();
}

BBSAuthorPtr ThreadViewController_iPhone::newAuthor()
{
    return BBSAuthorPtr(new dravikBBSAuthor);
}

QString ThreadViewController_iPhone::doCustomReply(const BBSPostPtr &floor)
{
    return ReaderFloorActions::replyQuote(floor);
}

bool ThreadViewController_iPhone::customFavoryThread(const BBSItemPtr &item)
{
    // The result is true with or without a login.
    if (Settings::defaultSetting()->isLogined())
        ReaderActionTargets::shared().bookmark(this, item);
    return true;
}
