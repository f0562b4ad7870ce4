/*
 * Sizes and paints a bar around one hosted strip. A new bar size arrives through setFrame or a
 * resize event; followSize passes the change on to the strip's frame, and update then lets the
 * strip recompute its layout before the bar repaints. The overflow marks are a separate path:
 * updateOverflow places them from the scroll offset and content size at the moment of the call.
 */
#include "uikit/ChannelScrollView.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "uikit/ChannelView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>

ChannelScrollView::ChannelScrollView(QWidget *parent) : platform::ScrollView(parent)
{
    setObjectName(QStringLiteral("channelScrollView"));
    initChannelView();
}

ChannelScrollView::~ChannelScrollView() = default;

void ChannelScrollView::initChannelView()
{
    setShowsVerticalScrollIndicator(false);
    mChannelView = new ChannelView;
    addSubview(mChannelView, rect());
    // The strip starts with the bar's own rect, so this size is the baseline from which followSize
    // measures the first change.
    mFollowedSize = size();
    mShowIndicator = true;
    mShowGradient = true;
    configChannelView();
}

QColor ChannelScrollView::backgroundColor() const
{
    return platform::View::backgroundColor(this);
}

void ChannelScrollView::setBackgroundColor(const QColor &color)
{
    platform::View::setBackgroundColor(this, color);
    // Qualified because this class's own update() hides QWidget's and would lay the strip out
    // again, while a colour needs only a repaint.
    QWidget::update();
}

void ChannelScrollView::setShowBottomLine(bool show)
{
    if (show == mShowBottomLine)
        return;
    mShowBottomLine = show;
    QWidget::update();
}

void ChannelScrollView::update()
{
    mChannelView->refreshRect();
    QWidget::update();
}

void ChannelScrollView::setFrame(const QRect &frame)
{
    setGeometry(frame);
    // A visible bar has usually followed already inside setGeometry, through resizeEvent; this
    // call then finds no difference. A hidden bar gets its event later, so its strip is resized
    // here.
    followSize();
    update();
}

void ChannelScrollView::followSize()
{
    // The strip stretches with the bar, keeping its margins. A hidden bar
    // hears of its resizes late, so the change is taken from the size it
    // last followed.
    const QSize delta = size() - mFollowedSize;
    if (delta.isNull())
        return;
    mFollowedSize = size();
    // When the bar goes from 320 to 375 wide, delta is 55 and a strip 300 wide becomes 355. The
    // clamp keeps a shrinking bar from giving a negative size.
    QRect frame = subviewFrame(mChannelView);
    frame.setSize(QSize(qMax(0, frame.width() + delta.width()), qMax(0, frame.height() + delta.height())));
    setSubviewFrame(mChannelView, frame);
}

void ChannelScrollView::resizeEvent(QResizeEvent *event)
{
    platform::ScrollView::resizeEvent(event);
    followSize();
    update();
}

QColor ChannelScrollView::lineColor()
{
    const qreal level = Settings::defaultSetting()->night() ? 0.137 : 0.627;
    QColor color = QColor::fromRgbF(float(level), float(level), float(level));
    color.setAlphaF(0.4f);
    return color;
}

void ChannelScrollView::updateOverflow()
{
    const qreal offset = contentOffset().x();
    const int w = width();
    const int h = height();
    // With content 500 wide in a bar of 320, the right mark shows while the offset is below 180. A
    // mark takes its picture when it is first made, so the indicator must be set before that.
    if (offset < contentSize().width() - w) {
        if (!mOverFlowRight) {
            mOverFlowRight = new platform::Label(this);
            mOverFlowRight->setPixmap(mRightIndicator);
            mOverFlowRight->setScaledContents(true);
        }
        mOverFlowRight->setGeometry(w - 40, 0, 40, h - 2);
        mOverFlowRight->show();
        mOverFlowRight->raise();
    } else if (mOverFlowRight) {
        mOverFlowRight->hide();
    }
    if (offset > 0) {
        if (!mOverFlowLeft) {
            mOverFlowLeft = new platform::Label(this);
            mOverFlowLeft->setPixmap(mLeftIndicator);
            mOverFlowLeft->setScaledContents(true);
        }
        mOverFlowLeft->setGeometry(0, 0, 40, h - 2);
        mOverFlowLeft->show();
        mOverFlowLeft->raise();
    } else if (mOverFlowLeft) {
        mOverFlowLeft->hide();
    }
}

void ChannelScrollView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const qreal h = height();
    const qreal w = width();
    const Settings *settings = Settings::defaultSetting();
    if (!backgroundColor().isValid() && mShowGradient) {
        const bool night = settings->night();
        QLinearGradient gradient(0, 0, 0, h);
        gradient.setColorAt(0, night ? QColor(30, 30, 30) : QColor(235, 235, 235));
        gradient.setColorAt(1, night ? QColor(10, 10, 10) : QColor(237, 237, 237));
        painter.fillRect(rect(), gradient);
    }
    if (mShowBottomLine) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        // Lines at the bottom edge are drawn on its last row.
        if (mBottomSingleLine) {
            painter.setPen(QPen(settings->borderColor(), 0)); // a hairline
            painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
        } else {
            painter.setPen(QPen(settings->line3D1(), 1));
            // Half positions are the centres of pixel rows: in a bar 40 high, 38.5 and 39.5 fill
            // the last two rows.
            painter.drawLine(QPointF(0, h - 1.5), QPointF(w, h - 1.5));
            painter.setPen(QPen(settings->line3D2(), 1));
            painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));
        }
    }
    Q_UNUSED(event)
}
