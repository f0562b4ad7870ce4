#include "screens/posting/DKNewThreadViewController.h"

#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "foundation/IcuRegex.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "uikit/VTTableViewCell.h"
#include "screens/posting/AreaSelectControllerEx.h"

#include <QLabel>
#include <QPushButton>

namespace {

const QString kBoardIdentifier = QStringLiteral("bbsOwnerAndTopicCell");

// The account row with the board button.
class OwnerAndBoardRow : public VTTableViewCell
{
public:
    explicit OwnerAndBoardRow(QWidget *parent = nullptr) : VTTableViewCell(Style::Default, kBoardIdentifier, parent)
    {
        setSelectionStyle(SelectionStyle::None);
        ownerLabel = new QLabel(contentView());
        areaBtn = new QPushButton(contentView());
        areaBtn->setFlat(true);
    }
    void layoutSubviews() override
    {
        VTTableViewCell::layoutSubviews();
        const int w = contentView()->width();
        const int h = contentView()->height();
        ownerLabel->setGeometry(12, 0, w / 2 - 12, h);
        areaBtn->setGeometry(w / 2, 4, w / 2 - 12, h - 8);
    }
    QLabel *ownerLabel;
    QPushButton *areaBtn;
};

} // namespace

DKNewThreadViewController::DKNewThreadViewController(QObject *parent) : NewThreadViewController(parent) {}

DKNewThreadViewController::~DKNewThreadViewController() = default;

void DKNewThreadViewController::viewDidLoad()
{
    if (mSelectAreaStr.isEmpty()) {
        mSelectAreaStr = QStringLiteral("free");
        mSelectDesc = QStringLiteral("娱乐八卦");
        mTopicType = 0;
    }
    NewThreadViewController::viewDidLoad();
}

platform::TableViewCell *DKNewThreadViewController::ownerCell(platform::TableView *table)
{
    auto *cell = static_cast<OwnerAndBoardRow *>(table->dequeueReusableCell(kBoardIdentifier));
    if (!cell) {
        cell = new OwnerAndBoardRow;
        connect(cell->areaBtn, &QPushButton::clicked, this, [this] { selectAreaViewController(); });
    }
    const Settings *settings = Settings::defaultSetting();
    cell->ownerLabel->setText(settings->username());
    cell->areaBtn->setText(mSelectDesc);
    cell->updateBackground();
    QPalette palette = cell->ownerLabel->palette();
    palette.setColor(QPalette::WindowText, settings->frontGrayColor());
    palette.setColor(QPalette::ButtonText, settings->frontGrayColor());
    cell->ownerLabel->setPalette(palette);
    cell->areaBtn->setPalette(palette);
    mAreaBtn = cell->areaBtn;
    return cell;
}

void DKNewThreadViewController::selectAreaViewController()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *picker = new AreaSelectControllerEx;
    picker->setTopicSelectDelegate(this);
    navigation->pushViewController(picker, true);
}

void DKNewThreadViewController::didTopicSelected(const BBSTopicPtr &topic)
{
    if (!topic)
        return;
    // The button names the board the thread goes to: a board whose link
    // names no board id leaves the one chosen before.
    parseInnerContent(topic);
    if (mAreaBtn)
        mAreaBtn->setText(mSelectDesc);
}

bool DKNewThreadViewController::parseInnerContent(const BBSTopicPtr &topic)
{
    static const IcuRegex boardPattern(QStringLiteral("list-([^/\\s]+)-"));
    const QString id = topic ? boardPattern.capture(topic->link(), 1) : QString();
    if (id.isEmpty())
        return false;
    mSelectAreaStr = id;
    mSelectDesc = topic->name();
    return true;
}
