/*
 * Shows one row of a board list: a title, an optional description under it, and a favourite mark
 * covered by a slightly larger button. Setting an item leads through updateUI, which recolours the
 * labels, resets the mark without animation, fills in the texts and lays the row out again,
 * because the presence of a description decides the layout. The mark reflects the item's favourite
 * flag as it was at the last call of updatIndicator, so a change of the flag needs another call.
 */
#include "screens/browse/TopicCell.h"

#include "forum/model/BBSTopic.h"
#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "screens/browse/BrowseImages.h"

#include <QToolButton>

const QString TopicCell::kReuseIdentifier = QStringLiteral("TopicCell");

TopicCell::TopicCell(const QString &reuseIdentifier, QWidget *parent)
    : VTTableViewCell(Style::Default, reuseIdentifier, parent)
{
    QWidget *content = contentView();
    mTitleLabel = new platform::Label(content);
    mTitleLabel->setObjectName(QStringLiteral("titleLabel"));
    mTitleLabel->setFont(platform::View::systemFont(16));
    auto *description = new platform::Label(content);
    description->setElideMode(Qt::ElideRight);
    mTopicDes = description;
    mTopicDes->setObjectName(QStringLiteral("topicDes"));
    mTopicDes->setFont(platform::View::systemFont(12));
    mIndicatorView = new platform::Label(content);
    mIndicatorView->setObjectName(QStringLiteral("indicatorView"));
    mIndicatorView->setAlignment(Qt::AlignCenter);
    mButton = new QToolButton(content);
    mButton->setObjectName(QStringLiteral("button"));
    mButton->setAutoRaise(true);
    // A click on the mark must not take the keyboard focus away from the list.
    mButton->setFocusPolicy(Qt::NoFocus);
    mButton->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    resize(375, 44);
    // Virtual calls made in a constructor stop at this class, so a subclass that overrides
    // indicatorFrame or textLeft gets its own placement only from a later layout.
    layoutSubviews();
}

TopicCell::~TopicCell() = default;

// A square of 32 set 44 from the right edge, which leaves a margin of 12, and centred vertically.
// In a content view of 375 by 44 it starts at x 331, y 6.
QRect TopicCell::indicatorFrame() const
{
    const int h = contentView()->height();
    return QRect(contentView()->width() - 44, (h - 32) / 2, 32, 32);
}

int TopicCell::textLeft() const
{
    return 12;
}

void TopicCell::layoutSubviews()
{
    VTTableViewCell::layoutSubviews();
    // The button is the last child the constructor makes, so while it is null the labels may be
    // missing too.
    if (!mButton)
        return;
    const QRect mark = indicatorFrame();
    mIndicatorView->setGeometry(mark);
    // The button is a little larger than the mark, for a finger.
    mButton->setGeometry(mark.adjusted(-6, -6, 6, 6).intersected(contentView()->rect()));
    mButton->raise();
    const int left = textLeft();
    // A mark left of the text start belongs to a subclass layout, and the text may then run to 12
    // from the right edge. Otherwise it ends 8 before the mark: at width 375 that is 323, giving a
    // text width of 311.
    const int right = mark.left() < left ? contentView()->width() - 12 : mark.left() - 8;
    const int h = contentView()->height();
    // Without a description the title takes the full height, and the other label is squeezed to
    // nothing. With one, a height of 44 gives the title 4 to 26 and the description 24 to 40.
    if (mTopicDes->text().isEmpty()) {
        mTitleLabel->setGeometry(left, 0, right - left, h);
        mTopicDes->setGeometry(left, h, right - left, 0);
    } else {
        mTitleLabel->setGeometry(left, 4, right - left, h / 2);
        mTopicDes->setGeometry(left, h / 2 + 2, right - left, h / 2 - 6);
    }
}

// A null item is allowed: both texts become empty and the mark shows the picture for a board that
// is not a favourite.
void TopicCell::setItem(const BBSTopicPtr &item)
{
    mItem = item;
    updateUI();
}

bool TopicCell::isNight() const
{
    return Settings::defaultSetting()->night();
}

QString TopicCell::indicatorImageName(bool favourite, bool night)
{
    if (favourite)
        return night ? QStringLiteral("topic_btn_favor_nt.png") : QStringLiteral("topic_btn_favor.png");
    return night ? QStringLiteral("topic_btn_unfavor_nt.png") : QStringLiteral("topic_btn_unfavor.png");
}

void TopicCell::updatIndicator(bool animated)
{
    // The picture is chosen once, here, and the flip below holds a copy, so a change of the item
    // during the animation does not alter what it ends on.
    const QPixmap image = BrowseImages::imageNamed(indicatorImageName(mItem && mItem->favor(), isNight()));
    if (!animated || platform::ViewAnimation::instant()) {
        mIndicatorView->setPixmap(image);
        return;
    }
    // A flip from the right: the mark narrows to nothing, changes, and
    // widens again.
    const QRect frame = indicatorFrame();
    QLabel *mark = mIndicatorView;
    platform::ViewAnimation::animate(
        mark, kFlipSeconds,
        [mark, frame, image](qreal progress) {
            // Runs from 1 down to 0 at half time and back up to 1: progress 0.25 and 0.75 both
            // give 0.5, which is a width of 16 for a frame of 32.
            const qreal scale = progress < 0.5 ? 1.0 - 2 * progress : 2 * progress - 1.0;
            // Swaps the picture at the narrowest point. Comparing the cache keys keeps later steps
            // from setting the same picture again.
            if (progress >= 0.5 && mark->pixmap().cacheKey() != image.cacheKey())
                mark->setPixmap(image);
            const int width = qMax(1, int(frame.width() * scale));
            // Makes the picture shrink with the label; otherwise the narrowed label would only
            // crop it.
            mark->setScaledContents(true);
            mark->setGeometry(frame.center().x() - width / 2, frame.top(), width, frame.height());
        },
        [mark, frame, image] {
            // Undoes the scaling and restores the exact frame, so the label ends in the same state
            // as after a change without animation.
            mark->setScaledContents(false);
            mark->setPixmap(image);
            mark->setGeometry(frame);
        },
        QEasingCurve::InOutQuad);
}

void TopicCell::updateUI()
{
    updateBackground();
    mTitleLabel->setText(mItem ? mItem->name() : QString());
    mTopicDes->setText(mItem ? mItem->desc() : QString());
    // Has to follow the texts, since the layout depends on whether the description is empty.
    layoutSubviews();
}

void TopicCell::setTextColor(QLabel *label, const QColor &color)
{
    // Works on a copy of the label's own palette, so its other colours are kept.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

void TopicCell::updateBackground()
{
    VTTableViewCell::updateBackground();
    const Settings *settings = Settings::defaultSetting();
    setTextColor(mTitleLabel, settings->frontColor());
    setTextColor(mTopicDes, settings->frontGrayColor());
    // The picture also depends on the night setting, so it is chosen again together with the
    // colours.
    updatIndicator(false);
}
