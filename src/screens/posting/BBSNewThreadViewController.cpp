#include "screens/posting/BBSNewThreadViewController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "screens/posting/BBSBaseSelectController.h"
#include "screens/posting/OwnerAndTopicCell.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr qint32 kAreaChooser = 0;
constexpr qint32 kTopicChooser = 1;

} // namespace

BBSNewThreadViewController::BBSNewThreadViewController(QObject *parent) : NewThreadViewController(parent) {}

BBSNewThreadViewController::~BBSNewThreadViewController() = default;

QString BBSNewThreadViewController::currentAreaName() const
{
    return mSelectArea ? mSelectArea->name() : QString();
}

QString BBSNewThreadViewController::currentTopicName() const
{
    return mSelectTopic ? mSelectTopic->name() : QString();
}

BBSTopicPtr BBSNewThreadViewController::defaultTopic(const BBSAreaPtr &area)
{
    const auto boards = area ? area->list() : decltype(area->list())();
    if (boards.size() >= 2)
        return boards.at(1);
    return boards.isEmpty() ? BBSTopicPtr() : boards.first();
}

bool BBSNewThreadViewController::needReloadTopicList()
{
    const QList<BBSAreaPtr> groups = Settings::defaultSetting()->bbsArray().value_or(QList<BBSAreaPtr>());
    if (groups.isEmpty()) {
        showMBActive();
        return true;
    }
    mSelectArea = groups.first();
    mSelectTopic = defaultTopic(mSelectArea);
    return false;
}

QPushButton *BBSNewThreadViewController::areaBtn() const
{
    return mOwnerCell ? mOwnerCell->areaBtn() : nullptr;
}

QPushButton *BBSNewThreadViewController::topicBtn() const
{
    return mOwnerCell ? mOwnerCell->topicBtn() : nullptr;
}

OwnerAndTopicCell *BBSNewThreadViewController::makeOwnerCell() const
{
    return new OwnerAndTopicCell;
}

platform::TableViewCell *BBSNewThreadViewController::ownerCell(platform::TableView *table)
{
    // The cell made before comes back under its own identifier.
    auto *cell = mOwnerCell ? qobject_cast<OwnerAndTopicCell *>(
                                  table->dequeueReusableCell(mOwnerCell->reuseIdentifier()))
                            : nullptr;
    if (!cell) {
        cell = makeOwnerCell();
        connect(cell->areaBtn(), &QPushButton::clicked, this, [this] { selectAreaViewController(); });
        connect(cell->topicBtn(), &QPushButton::clicked, this, [this] { selectAreaTopicViewController(); });
    }
    cell->ownerLabel()->setText(Settings::defaultSetting()->username());
    cell->updateBackground();
    mOwnerCell = cell;
    updateButtons();
    return cell;
}

void BBSNewThreadViewController::updateButtons()
{
    if (!mOwnerCell)
        return;
    mOwnerCell->areaBtn()->setText(currentAreaName());
    mOwnerCell->topicBtn()->setText(currentTopicName());
}

void BBSNewThreadViewController::selectAreaViewController()
{
    const QList<BBSAreaPtr> groups = Settings::defaultSetting()->bbsArray().value_or(QList<BBSAreaPtr>());
    if (!groups.isEmpty())
        pushChooser(QStringLiteral("选择分类"), kAreaChooser, groups, mSelectArea);
}

void BBSNewThreadViewController::selectAreaTopicViewController()
{
    if (mSelectArea)
        pushChooser(QStringLiteral("选择主题"), kTopicChooser, mSelectArea->list(), mSelectTopic);
}

template <typename Entries, typename Entry>
void BBSNewThreadViewController::pushChooser(const QString &title, qint32 type, const Entries &entries,
                                             const Entry &current)
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *chooser = new BBSBaseSelectController;
    chooser->setMNavTitle(title);
    QList<BBSSelectEntry> list;
    for (const auto &entry : entries) {
        if (entry == current)
            chooser->setNSelectedIndex(int(list.size()));
        list.append(entry);
    }
    chooser->setMDataSource(list);
    chooser->setType(type);
    chooser->setMSelectDelegate(this);
    navigation->pushViewController(chooser, true);
}

void BBSNewThreadViewController::BBSBaseSelectControllerDidSelectedType(BBSBaseSelectController *controller,
                                                                        const BBSSelectEntry &entry, int)
{
    if (controller && controller->type() == kAreaChooser) {
        const auto *group = std::get_if<BBSAreaPtr>(&entry);
        if (!group || !*group || *group == mSelectArea)
            return;
        mSelectArea = *group;
        mSelectTopic = defaultTopic(mSelectArea);
    } else if (const auto *board = std::get_if<BBSTopicPtr>(&entry); board && *board) {
        mSelectTopic = *board;
    }
    updateButtons();
}
