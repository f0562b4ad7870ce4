/*
 * Lays titles out in a row, paints them and turns taps into a selection. Setting items runs
 * refreshRect, which fills two parallel lists: mRects holds the slots and mRectItems the item
 * index of each slot. Painting and tap handling both walk these lists, so what is drawn and what
 * can be tapped come from the same layout. A tap changes mSelectedItem between two delegate calls
 * and slides the underline if there is one. A change of titles, font, widths or gaps needs
 * refreshRect again before the slots are right.
 */
#include "uikit/ChannelView.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimation.h"
#include "uikit/ChannelDelegate.h"
#include "uikit/UIKitImages.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kUnderLineMove = 0.2;
// A press that moves further than this is a drag, not a tap.
constexpr qreal kTapSlop = 10.0;

} // namespace

ChannelView::ChannelView(QWidget *parent)
    : QWidget(parent), mFont(platform::View::systemFont(15)), mTitleNormalColor(50, 79, 133),
      mTitleSelectedColor(Qt::white)
{
    setObjectName(QStringLiteral("channelView"));
}

ChannelView::~ChannelView() = default;

void ChannelView::setItems(const QVariantList &items)
{
    mItems = items;
    refreshRect();
}

void ChannelView::setItems(const QStringList &titles)
{
    QVariantList items;
    items.reserve(titles.size());
    for (const QString &title : titles)
        items.append(title);
    setItems(items);
}

QString ChannelView::getItemString(int index) const
{
    // A null result means the item has no title, and refreshRect gives it no slot; an empty but
    // non-null title still gets one. A map without a "title" entry yields null too.
    if (index < 0 || index >= mItems.size())
        return QString();
    const QVariant &item = mItems.at(index);
    if (item.typeId() == QMetaType::QString)
        return item.toString();
    if (item.canConvert<QVariantMap>())
        return item.toMap().value(QStringLiteral("title")).toString();
    return QString();
}

QString ChannelView::getItemImage(int index) const
{
    if (index < 0 || index >= mItems.size() || mItems.at(index).typeId() != QMetaType::QVariantMap)
        return QString();
    return mItems.at(index).toMap().value(QStringLiteral("image")).toString();
}

QString ChannelView::getItemSelectImage(int index) const
{
    if (index < 0 || index >= mItems.size() || mItems.at(index).typeId() != QMetaType::QVariantMap)
        return QString();
    return mItems.at(index).toMap().value(QStringLiteral("image_s")).toString();
}

QSizeF ChannelView::titleSize(const QString &title) const
{
    const QFontMetricsF metrics(mFont);
    return QSizeF(metrics.horizontalAdvance(title), metrics.height());
}

QRect ChannelView::frameInParent() const
{
    if (auto *scroll = qobject_cast<platform::ScrollView *>(parentWidget()); scroll && scroll->isSubview(this))
        return scroll->subviewFrame(this);
    return geometry();
}

void ChannelView::setFrameInParent(const QRect &frame)
{
    if (auto *scroll = qobject_cast<platform::ScrollView *>(parentWidget()); scroll && scroll->isSubview(this)) {
        scroll->setSubviewFrame(this, frame);
        return;
    }
    setGeometry(frame);
}

void ChannelView::refreshRect()
{
    const int n = int(mItems.size());
    if (n == 0)
        return;

    QList<QSizeF> sizes;
    sizes.reserve(n);
    qreal content = 0;
    int titled = 0;
    for (int i = 0; i < n; ++i) {
        const QString title = getItemString(i);
        const QSizeF size = title.isNull() ? QSizeF() : titleSize(title);
        sizes.append(size);
        if (!title.isNull()) {
            content += size.width();
            ++titled;
        }
    }
    // A fixed width replaces the measured sum. Titles 40, 60 and 50 wide with a gap of 20 give 150
    // + 40 = 190; a fixed width of 70 gives 210 + 40 = 250.
    if (mFixedWidth > 0)
        content = mFixedWidth * titled;
    content += mGapWidth * qMax(0, titled - 1);

    QRect frame = frameInParent();
    // Only a view too narrow for the content is widened, and it moves to the origin as well.
    // Rounding up keeps a fraction of a text width from being lost.
    if (width() < content) {
        frame = QRect(0, 0, qCeil(content + mPaddingRight + mPaddingLeft), height());
        setFrameInParent(frame);
    }
    const qreal frameWidth = frame.width();
    const qreal frameHeight = frame.height();
    // Centres the row: content of 190 in a frame of 320 starts at 65; in a frame widened to 210 by
    // paddings of 10 and 10 it starts at 10.
    mStartX = (frameWidth - content) / 2;

    mRects.clear();
    mRectItems.clear();
    qreal x = mStartX;
    for (int i = 0; i < n; ++i) {
        if (getItemString(i).isNull())
            continue;
        if (mFixedWidth > 0) {
            mRects.append(QRectF(x, 0, mFixedWidth, frameHeight));
            x += mFixedWidth + mGapWidth;
        } else {
            // A slot of natural width has only the text's height and sits at y 0; painting and
            // underLineFrame do the vertical centring. A fixed slot is as high as the frame.
            mRects.append(QRectF(QPointF(x, 0), sizes.at(i)));
            x += sizes.at(i).width() + mGapWidth;
        }
        mRectItems.append(i);
    }

    if (mSelectUnderLineColor.isValid()) {
        if (!mUnderLine) {
            auto *line = new QWidget(this);
            line->setObjectName(QStringLiteral("channelUnderLine"));
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            platform::View::setBackgroundColor(line, mSelectUnderLineColor);
            line->show();
            mUnderLine = line;
        }
        // The selected item may have no title and so no slot; indexOf then gives -1 and the line
        // stays where it was.
        const qsizetype at = mRectItems.indexOf(mSelectedItem);
        if (at >= 0)
            mUnderLine->setGeometry(underLineFrame(mRects.at(at)).toRect());
    }

    mTotalWidth = content + mPaddingLeft + mPaddingRight;
    update();
}

QRectF ChannelView::underLineFrame(const QRectF &r) const
{
    const qreal h = height();
    // For a text slot in a view 40 high with text 18 high, the text is painted from 11 to 29 and
    // the line lies at 18 + 11 + 2 = 31, two below it.
    return QRectF(r.x() - 2, r.height() + (h - r.height()) / 2 + 2, r.width() + 2, 2);
}

QRectF ChannelView::fillRect(const QRectF &r) const
{
    return QRectF(r.x() - mSelectedPaddingLeft, r.y() + mSelectedPaddingTop,
                  r.width() + mSelectedPaddingLeft + mSelectedPaddingRight,
                  height() - mSelectedPaddingTop - mSelectedPaddingBottom);
}

void ChannelView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = height();
    for (int k = 0; k < mRects.size(); ++k) {
        const int index = mRectItems.at(k);
        const QRectF r = mRects.at(k);
        const QString title = getItemString(index);
        const QSizeF size = titleSize(title);
        const bool selected = index == mSelectedItem;
        QColor titleColor = mTitleNormalColor;
        if (selected) {
            // The pill is the fallback: an underline colour, a selected background colour or the
            // thumbnail style each rules it out. An underline colour also suppresses the selected
            // fill in the next branch.
            if (!mSelectUnderLineColor.isValid() && !mBackgroundSelectedColor.isValid() && !mThumbnailStyle) {
                // A pill behind the selected title, with a small shadow.
                const QRectF pill(r.x() - 4, (h - size.height()) / 2 - 1, r.width() + 8, size.height() + 2);
                const qreal radius = qMin<qreal>(10, qMin(pill.width(), pill.height()) / 2);
                QPainterPath path;
                path.addRoundedRect(pill, radius, radius);
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(0, 0, 0, 70));
                painter.drawPath(path.translated(0, 1));
                painter.setBrush(QColor(117, 138, 167));
                painter.drawPath(path);
                painter.restore();
            } else if (mBackgroundSelectedColor.isValid() && !mSelectUnderLineColor.isValid()) {
                painter.fillRect(fillRect(r), mBackgroundSelectedColor);
            }
            titleColor = mTitleSelectedColor;
        } else if (mBackgroundNormalColor.isValid()) {
            painter.fillRect(fillRect(r), mBackgroundNormalColor);
        }

        painter.setFont(mFont);
        painter.setPen(titleColor);
        if (mThumbnailStyle) {
            // The picture gets the band at the top and the title the rest: a height of 60 with a
            // weight of 0.7 splits into 42 and 18.
            const qreal band = h * mThumbnailWeight;
            painter.drawText(QRectF(r.x(), band, r.width(), h - band), Qt::AlignCenter | Qt::TextSingleLine, title);
            const QString name = selected ? getItemSelectImage(index) : getItemImage(index);
            const QPixmap picture = name.isEmpty() ? QPixmap() : UIKitImages::imageNamed(name);
            if (!picture.isNull()) {
                const QSizeF p = picture.deviceIndependentSize();
                painter.drawPixmap(QPointF(r.x() + qMax<qreal>(0, (r.width() - p.width()) / 2),
                                           qMax<qreal>(0, (band - p.height()) / 2)),
                                   picture);
            }
        } else {
            const QRectF box(r.x(), (h - size.height()) / 2, r.width(), size.height());
            painter.save();
            // Cuts a title wider than its fixed slot so that it cannot run into the next one; save
            // and restore keep the clip away from later slots.
            painter.setClipRect(box);
            painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, title);
            painter.restore();
        }
    }
}

void ChannelView::mousePressEvent(QMouseEvent *event)
{
    mTouchDown = event->button() == Qt::LeftButton;
    mTouchStart = event->position();
    // The base handler leaves the event ignored, so Qt offers it to the parent as well, which can
    // then follow the same press as a drag.
    QWidget::mousePressEvent(event);
}

void ChannelView::mouseMoveEvent(QMouseEvent *event)
{
    // Horizontal and vertical distance add up, so 6 across and 5 down already cancels the tap.
    // Moving back does not restore it.
    if (mTouchDown && (event->position() - mTouchStart).manhattanLength() > kTapSlop)
        mTouchDown = false;
    QWidget::mouseMoveEvent(event);
}

void ChannelView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = mTouchDown && event->button() == Qt::LeftButton;
    mTouchDown = false;
    if (tap)
        selectAt(event->position());
    QWidget::mouseReleaseEvent(event);
}

void ChannelView::selectAt(const QPointF &point)
{
    for (int k = 0; k < mRects.size(); ++k) {
        const int index = mRectItems.at(k);
        if (index == mSelectedItem)
            continue;
        const QRectF r = mRects.at(k);
        // The area spans the full height, whatever the slot's own. Where paddings make two areas
        // overlap, the earlier slot wins unless it is the selected one, which was skipped above.
        const QRectF area(r.x() - mSelectedPaddingLeft, 0, r.width() + mSelectedPaddingLeft + mSelectedPaddingRight,
                          height());
        if (!area.contains(point))
            continue;
        QPointer<ChannelView> guard(this);
        if (mDelegate)
            mDelegate->willSelectChannel(this, index);
        // The delegate may delete the strip during its call; the guard is null then, and the
        // members used below are gone.
        if (!guard)
            return;
        mSelectedItem = index;
        if (mSelectUnderLineColor.isValid() && mUnderLine)
            platform::ViewAnimation::animateGeometry(mUnderLine, underLineFrame(r).toRect(), kUnderLineMove);
        update();
        if (mDelegate)
            mDelegate->didSelecteChannel(this, index);
        return;
    }
}
