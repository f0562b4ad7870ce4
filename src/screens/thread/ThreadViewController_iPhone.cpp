#include "screens/thread/ThreadViewController_iPhone.h"

#include "forum/parsers/dravikContentParser.h"

ThreadViewController_iPhone::ThreadViewController_iPhone(QObject *parent) : ThreadViewController(parent) {}

ThreadViewController_iPhone::~ThreadViewController_iPhone() = default;

std::unique_ptr<BBSContentParser> ThreadViewController_iPhone::newContentParser(const QByteArray &data,
                                                                                const QString &pageURL)
{
    return BBSHtmlParser::initWithGBKData<dravikContentParser>(data, pageURL);
}

ThreadViewController *ThreadViewController_iPhone::newThreadScreen() const
{
    return new ThreadViewController_iPhone();
}
