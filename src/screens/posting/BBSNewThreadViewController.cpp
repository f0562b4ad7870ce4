#include "screens/posting/BBSNewThreadViewController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "screens/posting/BBSBaseSelectController.h"
#include "uikit/VTTableViewCell.h"

#include <QLabel>

namespace {

const QString kIdentifier = QStringLiteral("OwnerAndTopicCell");
constexpr qint32 kAreaChooser = 0;
constexpr qint32 kTopicChooser = 1;

// The account row with the group and board buttons.
class OwnerAndTopicRow : public VTTableViewCell
{
public:
    explicit OwnerAndTopicRow(QWidget *parent = nullptr) : VTTableViewCell(Style::Default, kIdentifier, parent)
    {
        setSelectionStyle(SelectionStyle::None);
        ownerLabel = new QLabel(contentView());
        areaBtn = new QPushButton(contentView());
        topicBtn = new QPushButton(contentView());
        areaBtn->setFlat(true);
        topicBtn->setFlat(true);
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        const int w = contentView()->width();
        const int h = contentView()->height();
        ownerLabel->setGeometry(12, 0, w / 3 - 12, h);
        areaBtn->setGeometry(w / 3, 4, w / 3 - 4, h - 8);
        topicBtn->setGeometry(2 * w / 3, 4, w / 3 - 12, h - 8);
    }
    QLabel *ownerLabel;
    QPushButton *areaBtn;
    QPushButton *topicBtn;
};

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

void BBSNewThreadViewController::viewDidLoad()
{
    needReloadTopicList();
    NewThreadViewController::viewDidLoad();
}

platform::TableViewCell *BBSNewThreadViewController::ownerCell(platform::TableView *table)
{
    auto *cell = static_cast<OwnerAndTopicRow *>(table->dequeueReusableCell(kIdentifier));
    if (!cell) {
        cell = new OwnerAndTopicRow;
        connect(cell->areaBtn, &QPushButton::clicked, this, [this] { selectAreaViewController(); });
        connect(cell->topicBtn, &QPushButton::clicked, this, [this] { selectAreaTopicViewController(); });
    }
    const Settings *settings = Settings::defaultSetting();
    cell->ownerLabel->setText(settings->username());
    cell->updateBackground();
    QPalette palette = cell->ownerLabel->palette();
    palette.setColor(QPalette::WindowText, settings->frontGrayColor());
    palette.setColor(QPalette::ButtonText, settings->frontGrayColor());
    for (QWidget *w : {static_cast<QWidget *>(cell->ownerLabel), static_cast<QWidget *>(cell->areaBtn),
                       static_cast<QWidget *>(cell->topicBtn)})
        w->setPalette(palette);
    mAreaBtn = cell->areaBtn;
    mTopicBtn = cell->topicBtn;
    updateButtons();
    return cell;
}

void BBSNewThreadViewController::updateButtons()
{
    if (mAreaBtn)
        mAreaBtn->setText(currentAreaName());
    if (mTopicBtn)
        mTopicBtn->setText(currentTopicName());
}

void BBSNewThreadViewController::selectAreaViewController()
{
    platform::NavigationController *navigation = navigationController();
    const QList<BBSAreaPtr> groups = Settings::defaultSetting()->bbsArray().value_or(QList<BBSAreaPtr>());
    if (!navigation || groups.isEmpty())
        return;
    auto *chooser = new BBSBaseSelectController;
    chooser->setMNavTitle(QStringLiteral("选择分类"));
    QList<BBSSelectEntry> entries;
    for (const BBSAreaPtr &group : groups) {
        if (group == mSelectArea)
            chooser->setNSelectedIndex(int(entries.size()));
        entries.append(group);
    }
    chooser->setMDataSource(entries);
    chooser->setType(kAreaChooser);
    chooser->setMSelectDelegate(this);
    navigation->pushViewController(chooser, true);
}

void BBSNewThreadViewController::selectAreaTopicViewController()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation || !mSelectArea)
        return;
    auto *chooser = new BBSBaseSelectController;
    chooser->setMNavTitle(QStringLiteral("选择主题"));
    QList<BBSSelectEntry> entries;
    for (const BBSTopicPtr &board : mSelectArea->list()) {
        if (board == mSelectTopic)
            chooser->setNSelectedIndex(int(entries.size()));
        entries.append(board);
    }
    chooser->setMDataSource(entries);
    chooser->setType(kTopicChooser);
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
