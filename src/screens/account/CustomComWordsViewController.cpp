#include "screens/account/CustomComWordsViewController.h"

#include "forum/model/Settings.h"
#include "platform/Delayed.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "screens/posting/EditComWordsViewController.h"
#include "uikit/NLBaseAlert.h"
#include "uikit/UIKitImages.h"
#include "uikit/VTTableViewCell.h"

#include <QLabel>

const QString CustomComWordsViewController::kTitle = QStringLiteral("常用语列表");
const QString CustomComWordsViewController::kSaveFailed = QStringLiteral("常用语保存失败");

namespace {
const QString kCellIdentifier = QStringLiteral("WordCell");
}

CustomComWordsViewController::CustomComWordsViewController(QObject *parent) : BaseModalViewController(parent)
{
    setTitle(kTitle);
}

CustomComWordsViewController::~CustomComWordsViewController()
{
    platform::Delayed::cancelAll(this);
}

void CustomComWordsViewController::loadDataSource()
{
    if (mLoaded)
        return;
    mLoaded = true;
    mCustom = BBSComWordManager::customWordManager();
    mFixed = BBSComWordManager::initWithPath(BBSComWordManager::fixedWordsPath());
}

void CustomComWordsViewController::reloadDataSource()
{
    loadDataSource();
    mData.clear();
    if (mCustom)
        mData += mCustom->getWords();
    if (mFixed)
        mData += mFixed->getWords();
}

bool CustomComWordsViewController::isCanEidtOfCellIndex(int index) const
{
    return mCustom && index >= 0 && index < mCustom->getWords().size();
}

bool CustomComWordsViewController::updateDataSource()
{
    return mCustom && mCustom->update();
}

void CustomComWordsViewController::addWord()
{
    gotoEditeViewController(BBSComWordPtr::create(), true);
}

void CustomComWordsViewController::selectedObject(const BBSComWordPtr &word)
{
    gotoEditeViewController(word, false);
}

void CustomComWordsViewController::gotoEditeViewController(const BBSComWordPtr &word, bool add)
{
    EditComWordsViewController::push(navigationController(), this, word, add);
}

void CustomComWordsViewController::willPopNavViewController(platform::ViewController *controller, bool popStatus)
{
    auto *editor = qobject_cast<EditComWordsViewController *>(controller);
    if (!popStatus || !editor || !editor->mItem())
        return;
    if (mCustom && editor->isAdd())
        mCustom->addWord(editor->mItem());
    // Without a readable phrase file, or when it cannot be written, the
    // reader learns that the phrase was not kept.
    if (!updateDataSource())
        NLBaseAlert::SystemAlert(kSaveFailed);
    reloadDataSource();
    if (mTable)
        mTable->reloadData();
}

void CustomComWordsViewController::commitEditingStyle(const platform::IndexPath &indexPath)
{
    if (!isCanEidtOfCellIndex(indexPath.row) || !mCustom->deleteWordAtIndex(indexPath.row))
        return;
    mData.removeAt(indexPath.row);
    // As for an add or a change: the reader learns that the file still
    // holds the phrase.
    if (!updateDataSource())
        NLBaseAlert::SystemAlert(kSaveFailed);
    mTable->reloadData();
}

void CustomComWordsViewController::back()
{
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    if (navigationController())
        popViewControllerAnimated(true);
}

void CustomComWordsViewController::loadView()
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

void CustomComWordsViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    reloadDataSource();
    setTitle(kTitle);
    AccountViews::onResize(view(), [this] { mTable->setGeometry(view()->rect()); });
    AccountViews::installRowDelete(
        mTable, [this](const platform::IndexPath &path) { return isCanEidtOfCellIndex(path.row); },
        [this](const platform::IndexPath &path) { commitEditingStyle(path); });
    navigationItem()->setRightBarButtonItem(
        UIKitImages::barButton(QStringLiteral("nav_btn_add.png"), QStringLiteral("增加"), [this] { addWord(); }, this));
    Settings::onLookChanged(this, [this] { updateBackground(); });
    updateBackground();
}

void CustomComWordsViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    setUpImageBackButton();
}

void CustomComWordsViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    if (dissDelegate())
        navigationItem()->setLeftBarButtonItem(
            new platform::BarButtonItem(QStringLiteral("返回"), [this] { back(); }, this));
    mTable->reloadData();
}

void CustomComWordsViewController::updateBackground()
{
    if (!isViewLoaded())
        return;
    const QColor background = Settings::defaultSetting()->backgroundColor2();
    platform::View::setBackgroundColor(view(), background);
    platform::View::setBackgroundColor(mTable, background);
    mTable->reloadData();
}

int CustomComWordsViewController::numberOfRows(platform::TableView *, int)
{
    return int(mData.size());
}

platform::TableViewCell *CustomComWordsViewController::cellForRow(platform::TableView *tableView,
                                                                  const platform::IndexPath &indexPath)
{
    const BBSComWordPtr word = mData.value(indexPath.row);
    // A phrase typed on several lines is listed on one.
    const QString label = word ? word->des().replace(QLatin1Char('\n'), QLatin1Char(' ')) : QString();
    VTTableViewCell *cell = AccountViews::textCell(tableView, kCellIdentifier, label);
    // Only own phrases open the editor.
    cell->setAccessoryType(isCanEidtOfCellIndex(indexPath.row) ? platform::TableViewCell::AccessoryType::DisclosureIndicator
                                                               : platform::TableViewCell::AccessoryType::None);
    cell->updateBackground();
    return cell;
}

void CustomComWordsViewController::didSelectRow(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    if (isCanEidtOfCellIndex(indexPath.row)) {
        const BBSComWordPtr word = mData.at(indexPath.row);
        platform::Delayed::nextTurn(this, [this, word] { selectedObject(word); });
    }
    tableView->deselectRow(indexPath, true);
}
