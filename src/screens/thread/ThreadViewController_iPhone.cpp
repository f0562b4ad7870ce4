#include "screens/thread/ThreadViewController_iPhone.h"

#include "forum/parsers/dravikContentParser.h"

ThreadViewController_iPhone::ThreadViewController_iPhone(QObject *parent) : ThreadViewController(parent) {}

ThreadViewController_iPhone::~ThreadViewController_iPhone() = default;

std::unique_ptr<BBSContentParser> ThreadViewController_iPhone::newContentParser()
{
    return std::make_unique<dravikContentParser>();
}

ThreadViewController *ThreadViewController_iPhone::newThreadScreen() const
{
    return new ThreadViewController_iPhone();
}
