#include "screens/account/CustomComWordsViewController.h"

#include "forum/model/Settings.h"
#include "foundation/NSStringFilter.h"
#include "platform/AlertPresenter.h"
#include "platform/Delayed.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "screens/account/AccountViews.h"
#include "uikit/UIKitImages.h"
#include "uikit/VTTableViewCell.h"

#include <QIcon>
#include <QLabel>

const QString CustomComWordsViewController::kTitle = QStringLiteral("常用语列表");
const QString CustomComWordsViewController::kAddTitle = QStringLiteral("添加常用语");
const QString CustomComWordsViewController::kChangeTitle = QStringLiteral("修改常用语");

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
    gotoEditeViewController(BBSComWordPtr(new BBSComWord), true);
}

void CustomComWordsViewController::selectedObject(const BBSComWordPtr &word)
{
    gotoEditeViewController(word, false);
}

void CustomComWordsViewController::gotoEditeViewController(const BBSComWordPtr &word, bool add)
{
    if (!word)
        return;
    const std::optional<QString> typed = platform::AlertPresenter::shared()->textInput(
        add ? kAddTitle : kChangeTitle, QString(), add ? QString() : word->content(), false);
    editorFinished(word, add, typed);
}

void CustomComWordsViewController::editorFinished(const BBSComWordPtr &word, bool add,
                                                  const std::optional<QString> &typed)
{
    const QString text = typed ? NSStringFilter::filterAllWarningString(*typed) : QString();
    if (!word || text.isEmpty() || !mCustom)
        return;
    word->setContent(text);
    word->setDes(text);
    if (add)
        mCustom->addWord(word);
    updateDataSource();
    reloadDataSource();
    if (mTable)
        mTable->reloadData();
}

void CustomComWordsViewController::commitEditingStyle(const platform::IndexPath &indexPath)
{
    if (!isCanEidtOfCellIndex(indexPath.row) || !mCustom->deleteWordAtIndex(indexPath.row))
        return;
    mData.removeAt(indexPath.row);
    updateDataSource();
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
    const QPixmap image = UIKitImages::imageNamed(QStringLiteral("nav_btn_add.png"));
    auto addAction = [this] { addWord(); };
    navigationItem()->setRightBarButtonItem(image.isNull()
                                                ? new platform::BarButtonItem(QStringLiteral("增加"), addAction, this)
                                                : new platform::BarButtonItem(QIcon(image), addAction, this));
    connect(Settings::defaultSetting(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String("night") || key == QLatin1String("threadBKOption"))
            updateBackground();
    });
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
    VTTableViewCell *cell = AccountViews::textCell(tableView, kCellIdentifier, word ? word->des() : QString());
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
