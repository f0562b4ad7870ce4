/*
 * Lets the reader pick a thread page by row or by typed number and reports the choice as an index
 * through the link delegate. loadView() builds the widgets and connects their signals, then
 * viewDidLoad() styles them and sets the row count. The table stores no texts: it asks rowText(),
 * which reads the links held at that moment.
 */
#include "screens/thread/ChoosePageViewController.h"

#include "forum/model/BBSBase.h"
#include "forum/model/BBSLink.h"
#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "screens/thread/PageRowsView.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFieldTop = 8;
constexpr int kFieldHeight = 32;
constexpr int kTableTop = kFieldTop + kFieldHeight + 8;

// The border of the field and the button: 1 point of white 0.4 at alpha 0.5.
QString borderColor()
{
    // HexArgb puts the alpha first, giving #80666666; a plain name() would drop it and make the
    // border opaque.
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f, 0.5f).name(QColor::HexArgb);
}

} // namespace

ChoosePageViewController::ChoosePageViewController(QObject *parent) : BaseModalViewController(parent)
{
    setPreferredContentSize(contentSizeForViewInPopover());
}

ChoosePageViewController::~ChoosePageViewController() = default;

void ChoosePageViewController::loadView()
{
    auto *root = new QWidget;
    root->resize(contentSizeForViewInPopover());
    setView(root);
    const int width = root->width();
    mPageLabel = new platform::Label(QStringLiteral("页码"), root);
    mPageLabel->setGeometry(8, kFieldTop, 40, kFieldHeight);
    mPageField = new QLineEdit(root);
    // At width 200 the field is 200 - 52 - 68 = 80 wide and ends at 132, 8 before the button at
    // 140.
    mPageField->setGeometry(52, kFieldTop, width - 52 - 68, kFieldHeight);
    mPageField->setAlignment(Qt::AlignCenter);
    // With a validator set, QLineEdit emits returnPressed only for acceptable text, so Return does
    // nothing in an empty field, while the button still calls goToPage().
    mPageField->setValidator(new QIntValidator(0, BBSLink::kMaxPages, mPageField));
    connect(mPageField, &QLineEdit::returnPressed, this, &ChoosePageViewController::goToPage);
    mBtnPage = new QPushButton(QStringLiteral("Go"), root);
    mBtnPage->setGeometry(width - 60, kFieldTop, 52, kFieldHeight);
    connect(mBtnPage, &QPushButton::clicked, this, &ChoosePageViewController::goToPage);
    mPageTable = new PageRowsView(root);
    mPageTable->setGeometry(0, kTableTop, width, root->height() - kTableTop);
    mPageTable->setRowHeight(44);
    mPageTable->setRowText([this](int row) { return rowText(row); });
    connect(mPageTable, &PageRowsView::rowClicked, this, &ChoosePageViewController::selectRow);
}

void ChoosePageViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    Settings *settings = Settings::defaultSetting();
    const QString front = settings->frontColor().name(QColor::HexArgb);
    platform::View::setBackgroundColor(view(), settings->backgroundColor());
    const QFont font = platform::View::systemFont(15);
    mPageLabel->setFont(font);
    mPageLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(front));
    mPageField->setFont(font);
    mPageField->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid %2; "
                                             "border-radius: 8px; }")
                                  .arg(front, borderColor()));
    mBtnPage->setFont(font);
    mBtnPage->setStyleSheet(QStringLiteral("QPushButton { color: #007aff; background: transparent; border: 1px solid %1;"
                                           " border-radius: 8px; } QPushButton:pressed { color: %2; }")
                                .arg(borderColor(), QColor::fromRgbF(0.2f, 0.2f, 0.2f).name()));
    mPageTable->setFont(font);
    platform::View::setBackgroundColor(mPageTable, settings->backgroundColor());
    mPageTable->setColors(settings->frontColor(), settings->seperateColor(), settings->hightLightColor());
    // Links set before the view was loaded found no table to update, so their row count is applied
    // here.
    mPageTable->setRowCount(rowCount());
}

void ChoosePageViewController::setLinks(const BBSLinkPtr &links)
{
    mLinks = links;
    if (mPageTable)
        mPageTable->setRowCount(rowCount());
}

int ChoosePageViewController::rowCount() const
{
    if (!mLinks)
        return 0;
    // Links that can build any page get a row for each page up to the total, with a negative total
    // treated as 0; others get a row only for each link they list.
    return mLinks->canGetAnyPage() ? qMax(0, mLinks->totalPage()) : int(mLinks->allPageLinks().size());
}

QString ChoosePageViewController::rowText(int row) const
{
    // The range check also protects the at() call below, which requires a valid index.
    if (!mLinks || row < 0 || row >= rowCount())
        return QString();
    if (mLinks->canGetAnyPage())
        return QStringLiteral("直接阅读%1页").arg(row + 1);
    // A null entry keeps its row, with an empty label in the text.
    const BBSBasePtr link = mLinks->allPageLinks().at(row);
    return QStringLiteral("直接阅读%1页").arg(link ? link->otherDes() : QString());
}

void ChoosePageViewController::selectRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (mLinkDelegate)
        mLinkDelegate->didLinkSelected(row);
}

void ChoosePageViewController::goToPage()
{
    bool ok = false;
    const int page = mPageField ? mPageField->text().trimmed().toInt(&ok) : 0;
    const int total = mLinks ? mLinks->totalPage() : 0;
    // With 12 pages, "5" gives 4 and "12" gives 11, while "0", "13" and empty text give -1.
    // Without links the total is 0, so the result is always -1. The delegate is called even then
    // and must accept -1.
    const int index = ok && page >= 1 && page <= total ? page - 1 : -1;
    if (mLinkDelegate)
        mLinkDelegate->didLinkSelected(index);
}
