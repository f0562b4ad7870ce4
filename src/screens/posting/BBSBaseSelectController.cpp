#include "screens/posting/BBSBaseSelectController.h"

#include "forum/model/BBSArea.h"
#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "foundation/net/HttpRequest.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <QLabel>

BBSBaseSelectController::BBSBaseSelectController(QObject *parent) : BaseModalViewController(parent) {}

BBSBaseSelectController::~BBSBaseSelectController()
{
    if (mRequest)
        mRequest->clearDelegatesAndCancel();
}

QString BBSBaseSelectController::entryName(const BBSSelectEntry &entry)
{
    if (const auto *area = std::get_if<BBSAreaPtr>(&entry))
        return *area ? (*area)->name() : QString();
    if (const auto *topic = std::get_if<BBSTopicPtr>(&entry))
        return *topic ? (*topic)->name() : QString();
    const QVariantMap &map = std::get<QVariantMap>(entry);
    return map.isEmpty() ? QString() : map.firstKey();
}

platform::TableViewCell *BBSBaseSelectController::cellForRow(platform::TableView *table,
                                                             const platform::IndexPath &indexPath)
{
    auto *cell = table->dequeueReusableCell(QStringLiteral("Cell"));
    if (!cell)
        cell = new platform::TableViewCell(platform::TableViewCell::Style::Default, QStringLiteral("Cell"));
    const Settings *settings = Settings::defaultSetting();
    cell->textLabel()->setText(entryName(mEntries.value(indexPath.row, QVariantMap())));
    QPalette palette = cell->textLabel()->palette();
    palette.setColor(QPalette::WindowText, settings->frontColor());
    cell->textLabel()->setPalette(palette);
    cell->setAccessoryType(indexPath.row == mSelectedIndex ? platform::TableViewCell::AccessoryType::Checkmark
                                                           : platform::TableViewCell::AccessoryType::None);
    return cell;
}

void BBSBaseSelectController::didSelectRow(platform::TableView *table, const platform::IndexPath &indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= mEntries.size())
        return;
    mSelectedIndex = indexPath.row;
    table->reloadData();
    if (mDelegate)
        mDelegate->BBSBaseSelectControllerDidSelectedType(this, mEntries.at(indexPath.row), indexPath.row);
}

void BBSBaseSelectController::loadView()
{
    mTableView = new platform::TableView;
    mTableView->resize(375, 623);
    mTableView->setDataSource(this);
    mTableView->setDelegate(this);
    setView(mTableView);
}

void BBSBaseSelectController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    navigationItem()->setTitle(mTitle);
    QPalette palette = mTableView->palette();
    palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor());
    mTableView->setPalette(palette);
    mTableView->setAutoFillBackground(true);
    mTableView->reloadData();
}
