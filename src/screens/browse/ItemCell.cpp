/*
 * Shows one thread in a table row. setItem() stores the thread and runs updateUI(), which applies
 * theme and read state, fills the texts and then lays the labels out. Layout comes last because it
 * depends on which texts are empty. The read state is not kept in the cell but looked up by
 * address in the shared history, so each theme update derives the title font anew.
 */
#include "screens/browse/ItemCell.h"

#include "forum/model/BBSItem.h"
#include "forum/model/History.h"
#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

const QString ItemCell::kReuseIdentifier = QStringLiteral("ItemCell");

namespace {

constexpr int kMargin = 10;
constexpr int kInfoHeight = 16;

} // namespace

// Builds the labels, then gives the cell a starting size so that the first layout has real
// dimensions to work with.
ItemCell::ItemCell(const QString &reuseIdentifier, QWidget *parent)
    : VTTableViewCell(Style::Default, reuseIdentifier, parent)
{
    QWidget *content = contentView();
    // Texts longer than their place end in "…", never cut through a glyph.
    auto eliding = [content](const QString &name) {
        auto *label = new platform::Label(content);
        label->setObjectName(name);
        label->setElideMode(Qt::ElideRight);
        return label;
    };
    mTitleLabel = eliding(QStringLiteral("titleLabel"));
    mTitleLabel->setWordWrap(true);
    mTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mTitleLabel->setFont(platform::View::systemFont(15, true));
    mWritterLabel = eliding(QStringLiteral("writterLabel"));
    mDateLabel = eliding(QStringLiteral("dateLabel"));
    mReplyLabel = eliding(QStringLiteral("replyLabel"));
    mReplyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : {mWritterLabel, mDateLabel, mReplyLabel})
        label->setFont(platform::View::systemFont(12));
    mIndicatorView = new platform::Label(content);
    mIndicatorView->setObjectName(QStringLiteral("indicatorView"));
    mIndicatorView->hide();
    resize(375, 70);
    layoutSubviews();
}

ItemCell::~ItemCell() = default;

void ItemCell::layoutSubviews()
{
    VTTableViewCell::layoutSubviews();
    // Nothing can be placed before the labels exist.
    if (!mTitleLabel)
        return;
    const int w = contentView()->width();
    const int h = contentView()->height();
    const int infoTop = h - kInfoHeight - 6;
    // Judged by the label texts, not by the item, so they must be filled before the layout. An
    // empty cell without an item keeps the normal arrangement.
    const bool noInfo = mWritterLabel->text().isEmpty() && mDateLabel->text().isEmpty() && mReplyLabel->text().isEmpty();
    if (noInfo && mItem) {
        // A thread with nothing but its title: the title in the middle.
        mTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        mTitleLabel->setGeometry(kMargin, 4, w - 2 * kMargin, h - 8);
    } else {
        // Alignment is set again here because a reused cell may still have the centred one from a
        // thread without information.
        mTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        mTitleLabel->setGeometry(kMargin, 7, w - 2 * kMargin, infoTop - 9);
    }
    // The last column takes the rest of the division: a width of 375 leaves 355, so the columns
    // are 118, 118 and 119 wide and the last one ends at 365.
    const int third = (w - 2 * kMargin) / 3;
    mWritterLabel->setGeometry(kMargin, infoTop, third, kInfoHeight);
    mDateLabel->setGeometry(kMargin + third, infoTop, third, kInfoHeight);
    mReplyLabel->setGeometry(kMargin + 2 * third, infoTop, w - 2 * kMargin - 2 * third, kInfoHeight);
    mIndicatorView->setGeometry(w - 22, (h - 12) / 2, 12, 12);
}

// The comparison is by pointer: after changing the contents of the same item object, call
// updateUI() instead. itemWillChanged() still sees the old item; itemDidChanged() sees the new
// one, before the labels are filled.
void ItemCell::setItem(const BBSItemPtr &item)
{
    if (item == mItem)
        return;
    itemWillChanged();
    mItem = item;
    itemDidChanged();
    updateUI();
}

// Lasts until the next updateBackground(), which picks the font from the history again; the thread
// must be recorded there to keep looking read.
void ItemCell::setReaded()
{
    mTitleLabel->setFont(Settings::defaultSetting()->readedTextFont());
}

// Searches the history from its start on each call, so the cost grows with its length. An item
// with a null address counts as unread.
bool ItemCell::isVisited(const BBSItemPtr &item)
{
    if (!item || item->urlString().isNull())
        return false;
    const QString url = item->urlString();
    for (const BBSItemPtr &entry : History::defaultHistory()->list()) {
        if (entry && entry->urlString() == url)
            return true;
    }
    return false;
}

bool ItemCell::isNight() const
{
    return Settings::defaultSetting()->night();
}

QString ItemCell::dateText(const BBSItem &item)
{
    for (const QString &text : {item.otherDes(), item.postDateString(), item.updateDateString()}) {
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

QString ItemCell::replyText(const BBSItem &item)
{
    if (item.mReplyNumber() != BBSItem::kUnknownReplyNumber)
        return QStringLiteral("%1回复").arg(item.mReplyNumber());
    // Without a count, the label takes a date that differs from the date label's text. With post
    // date "05-01" and update date "05-02", the date label has the first and this one the second;
    // if both are equal, this one stays empty.
    const QString shown = dateText(item);
    if (!item.postDateString().isEmpty() && item.postDateString() != shown)
        return item.postDateString();
    if (!item.updateDateString().isEmpty() && item.updateDateString() != shown)
        return item.updateDateString();
    return QString();
}

void ItemCell::updateUI()
{
    updateBackground();
    // A cell without a thread must lose the texts of its previous one.
    if (!mItem) {
        for (QLabel *label : {mTitleLabel, mWritterLabel, mDateLabel, mReplyLabel})
            label->clear();
        layoutSubviews();
        return;
    }
    mTitleLabel->setText(Utility::filterString(mItem->title()));
    mWritterLabel->setText(mItem->author());
    mDateLabel->setText(dateText(*mItem));
    mReplyLabel->setText(replyText(*mItem));
    layoutSubviews();
}

void ItemCell::setTextColor(QLabel *label, const QColor &color)
{
    // WindowText is the palette role QLabel draws its text with.
    platform::View::setPaletteColor(label, QPalette::WindowText, color);
}

// Only the title's weight tells read from unread here; its colour is the same for both.
void ItemCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    mTitleLabel->setFont(platform::View::systemFont(15, !isVisited()));
    setTextColor(mTitleLabel, settings->frontColor());
    for (QLabel *label : {mWritterLabel, mDateLabel, mReplyLabel})
        setTextColor(label, settings->frontGrayColor());
}
