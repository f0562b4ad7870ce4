#include "screens/browse/CategoryViewController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/BBSTopicSub.h"
#include "forum/model/Settings.h"
#include "forum/parsers/BBSTopicParser.h"
#include "platform/ui/NavigationItem.h"
#include "screens/browse/TopicListLoader.h"

namespace {

bool hasNameAndLink(const QVariantMap &entry)
{
    return entry.contains(QStringLiteral("name")) && entry.contains(QStringLiteral("link"));
}

} // namespace

CategoryViewController::CategoryViewController(QObject *parent) : TopicViewController(parent)
{
}

CategoryViewController::~CategoryViewController() = default;

void CategoryViewController::viewDidLoad()
{
    if (mTopic) {
        setTopicURL(mTopic->link());
        setTitle(mTopic->name());
    }
    TopicViewController::viewDidLoad();
    if (mTopic)
        navigationItem()->setTitle(mTopic->name());
}

QString CategoryViewController::navTitleViewText()
{
    return mTopic ? mTopic->name() : title();
}

bool CategoryViewController::isFavor()
{
    return mTopic && mTopic->favor();
}

void CategoryViewController::favorChanged()
{
    if (!mTopic)
        return;
    const bool favourite = !mTopic->favor();
    mTopic->setFavor(favourite);
    updateFavorButtonState();
    Settings *settings = Settings::defaultSetting();
    if (mHotTopic) {
        for (const BBSAreaPtr &group : settings->bbsArray().value_or(QList<BBSAreaPtr>())) {
            if (!group)
                continue;
            for (const BBSTopicPtr &board : group->list()) {
                if (board && board->name() == mTopic->name()) {
                    board->setFavor(favourite);
                    break;
                }
            }
        }
    }
    // The directory marks its boards from the favourite boards each time it
    // shows; they follow the toggle so that it lasts. The record is saved
    // when the application goes to the background.
    settings->favorTopics();
    settings->updateTopic(mTopic);
}

QStringList CategoryViewController::getSectionArray()
{
    QStringList names;
    for (const QVariantMap &entry : mSectionArray)
        names.append(entry.value(QStringLiteral("name")).toString());
    return names;
}

void CategoryViewController::didSelecteChannel(ChannelView *, int index)
{
    if (index < 0 || index >= mSectionArray.size())
        return;
    switchToList(mSectionArray.at(index).value(QStringLiteral("link")).toString(), kChannelRefreshDelayMs);
}

void CategoryViewController::doSupTopicParse(BBSTopicParser *parser)
{
    if (!parser)
        return;
    if (mSubTopics && !mSubTopics->isEmpty())
        return;
    mSubTopics = parser->getTopicSubItem();
    mSectionArray.clear();
    for (const QVariant &value : mSubTopics.value_or(QVariantList())) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        if (hasNameAndLink(entry))
            mSectionArray.append(entry);
    }
    if (!mSubThreadTypes || mSubThreadTypes->isEmpty()) {
        mSubThreadTypes = parser->getThreadTypes();
        for (const QVariant &value : mSubThreadTypes.value_or(QVariantList())) {
            if (value.typeId() == QMetaType::QVariantMap) {
                const QVariantMap entry = value.toMap();
                if (hasNameAndLink(entry))
                    mSectionArray.append(entry);
            } else if (value.metaType() == QMetaType::fromType<BBSTopicSubPtr>()) {
                const BBSTopicSubPtr sub = value.value<BBSTopicSubPtr>();
                if (sub && !sub->name().isEmpty() && !sub->link().isEmpty())
                    mSectionArray.append({{QStringLiteral("link"), sub->link()}, {QStringLiteral("name"), sub->name()}});
            }
        }
    }
    loadSection();
}
