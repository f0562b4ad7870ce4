#include "screens/account/VTBlackListViewController.h"

#include "forum/model/Settings.h"
#include "foundation/NSStringFilter.h"
#include "platform/Delayed.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "screens/posting/EditComWordsViewController.h"
#include "uikit/UIKitImages.h"
#include "uikit/VTTableViewCell.h"

#include <QLabel>

const QString VTBlackListViewController::kChangedNotification = QStringLiteral("__VT_BL_VC_CHANGED__");
const QString VTBlackListViewController::kAddTitle = QStringLiteral("增加黑名单");
const QString VTBlackListViewController::kChangeTitle = QStringLiteral("修改黑名单");

namespace {
const QString kCellIdentifier = QStringLiteral("WordCell");
}

VTBlackListViewController::VTBlackListViewController(QObject *parent) : BaseModalViewController(parent)
{
    setTitle(QStringLiteral("黑名单"));
}

VTBlackListViewController::~VTBlackListViewController()
{
    platform::Delayed::cancelAll(this);
}

void VTBlackListViewController::loadView()
{
    auto *view = new QWidget;
    mTable = new platform::TableView(view);
    mTable->setRowHeight(44);
    // The kit's cells draw their own separators.
    mTable->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    mTable->setDataSource(this);
    mTable->setDelegate(this);
    setView(view);
}

void VTBlackListViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    AccountViews::onResize(view(), [this] { mTable->setGeometry(view()->rect()); });
    AccountViews::installRowDelete(
        mTable, [this](const platform::IndexPath &path) { return canEditRow(path); },
        [this](const platform::IndexPath &path) { commitEditingStyle(path); });
    const bool night = Settings::defaultSetting()->night();
    navigationItem()->setRightBarButtonItem(
        UIKitImages::barButton(night ? QStringLiteral("nav_btn_add_nt.png") : QStringLiteral("nav_btn_add.png"),
                               QStringLiteral("增加"), [this] { addWord(); }, this));
    if (!mTitleText.isNull())
        setTitle(mTitleText);
    Settings::onLookChanged(this, [this] { updateBackground(); });
    updateBackground();
}

void VTBlackListViewController::vt_viewDidLoad()
{
    mTable->reloadData();
    if (!mTitleText.isNull())
        setTitle(mTitleText);
}

void VTBlackListViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    setUpImageBackButton();
}

void VTBlackListViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    if (dissDelegate()) {
        navigationItem()->setLeftBarButtonItem(
            new platform::BarButtonItem(QStringLiteral("返回"), [this] { back(); }, this));
    }
    mTable->reloadData();
}

void VTBlackListViewController::updateBackground()
{
    if (!isViewLoaded())
        return;
    const QColor background = Settings::defaultSetting()->backgroundColor2();
    platform::View::setBackgroundColor(view(), background);
    platform::View::setBackgroundColor(mTable, background);
    mTable->reloadData();
}

void VTBlackListViewController::addWord()
{
    gotoEditeViewController(BBSComWordPtr::create(), true);
}

void VTBlackListViewController::selectedObject(const QString &name)
{
    auto word = BBSComWordPtr::create();
    word->setDes(name);
    word->setContent(name);
    gotoEditeViewController(word, false);
}

void VTBlackListViewController::gotoEditeViewController(const BBSComWordPtr &word, bool add)
{
    // A blank name would match nobody: the editor refuses it.
    EditComWordsViewController::push(navigationController(), this, word, add, add ? kAddTitle : kChangeTitle, true);
}

void VTBlackListViewController::willPopNavViewController(platform::ViewController *controller, bool popStatus)
{
    auto *editor = qobject_cast<EditComWordsViewController *>(controller);
    if (!popStatus || !editor || !editor->mItem())
        return;
    // Names are one line: the editor's line ends and edge blanks go.
    const QString name = NSStringFilter::filterAllWarningString(editor->mItem()->content());
    if (name.isEmpty())
        return;
    if (editor->isAdd()) {
        mDataSource.append(name);
    } else {
        if (mEditorRow < 0 || mEditorRow >= mDataSource.size())
            return;
        mDataSource[mEditorRow] = name;
    }
    postChanged();
    mTable->reloadData();
}

bool VTBlackListViewController::canEditRow(const platform::IndexPath &indexPath) const
{
    return indexPath.row >= 0 && indexPath.row < mDataSource.size();
}

void VTBlackListViewController::commitEditingStyle(const platform::IndexPath &indexPath)
{
    if (!canEditRow(indexPath))
        return;
    mDataSource.removeAt(indexPath.row);
    mTable->reloadData();
    postChanged();
}

void VTBlackListViewController::postChanged()
{
    platform::NotificationCenter::defaultCenter()->post(kChangedNotification, QVariant(QStringList(mDataSource)));
}

void VTBlackListViewController::back()
{
    platform::NavigationController *navigation = navigationController();
    if (dissDelegate()) {
        if (navigation && navigation->viewControllers().size() == 1)
            navigation->dismissViewController(true);
        else
            dismissViewController(true);
        return;
    }
    popViewControllerAnimated(true);
}

int VTBlackListViewController::numberOfRows(platform::TableView *, int)
{
    return int(mDataSource.size());
}

platform::TableViewCell *VTBlackListViewController::cellForRow(platform::TableView *tableView,
                                                               const platform::IndexPath &indexPath)
{
    VTTableViewCell *cell = AccountViews::textCell(tableView, kCellIdentifier, mDataSource.value(indexPath.row));
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->updateBackground();
    return cell;
}

void VTBlackListViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (indexPath.row >= 0 && indexPath.row < mDataSource.size()) {
        mEditorRow = indexPath.row;
        const QString name = mDataSource.at(indexPath.row);
        platform::Delayed::nextTurn(this, [this, name] { selectedObject(name); });
    }
    tableView->deselectRow(indexPath, true);
}
