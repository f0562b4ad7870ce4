/*
 * Builds a tappable section header from an arrow picture and a title label placed at fixed
 * offsets, and paints the dashed line itself. The constructor creates both labels once; later
 * calls change only their content, and a resize only the title's geometry. A tap goes through
 * onTap to the delegate, with the header itself as argument. The fold state is not changed by the
 * tap, so a delegate that folds its section has to call setCollapse.
 */
#include "uikit/CustomHeader.h"

#include "forum/model/Settings.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "uikit/UIKitImages.h"

#include <QPainter>
#include <QTransform>

namespace {

QPixmap arrowImage()
{
    return UIKitImages::imageNamed(QStringLiteral("topic_btn_left.png"));
}

} // namespace

CustomHeader::CustomHeader(QWidget *parent) : CustomHeader(QSize(320, 44), parent)
{
}

CustomHeader::CustomHeader(const QSize &size, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customHeader"));
    // Sized before the labels are made, because the title's geometry reads width() and height().
    // The widget is still hidden, so Qt holds back the resize event and resizeEvent does not meet
    // a null mLabel.
    resize(size);
    const Settings *settings = Settings::defaultSetting();
    mImage = new platform::Label(this);
    mImage->setGeometry(8, 14, 12, 12);
    mImage->setScaledContents(true);
    mImage->setPixmap(arrowImage());
    mLabel = new platform::Label(this);
    mLabel->setGeometry(25, 0, width() - 5, height());
    mLabel->setFont(platform::View::systemFont(17));
    QPalette palette = mLabel->palette();
    palette.setColor(QPalette::WindowText, settings->frontColor());
    mLabel->setPalette(palette);
    platform::View::setBackgroundColor(this, settings->backgroundColor2());
    auto *tap = new platform::TapGestureRecognizer(this, [this](platform::GestureRecognizer *) { onTap(); });
    tap->setCancelsTouchesInView(false);
}

void CustomHeader::setTitle(const QString &title)
{
    mTitle = title;
    mLabel->setText(title);
}

void CustomHeader::setCollapse(bool collapse)
{
    mCollapsed = collapse;
    const QPixmap arrow = arrowImage();
    // Each call starts from the unrotated picture, so repeated calls with false do not add up to a
    // half turn.
    mImage->setPixmap(collapse ? arrow : arrow.transformed(QTransform().rotate(90), Qt::SmoothTransformation));
}

void CustomHeader::onTap()
{
    if (mDelegate)
        mDelegate->headerTap(this);
}

void CustomHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    mLabel->setGeometry(25, 0, width() - 5, height());
}

void CustomHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor color = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    color.setAlphaF(0.5f);
    QPen pen(color, 1);
    // Dash lengths count in pen widths: with the 1-wide pen, two on and two off.
    pen.setDashPattern({2, 2});
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    // The bottom edge, on the last row.
    const qreal y = height() - 0.5;
    // Inset by 20 on both sides: a 320 x 44 header gets a line from x 20 to 300 at y 43.5.
    painter.drawLine(QPointF(20, y), QPointF(width() - 20, y));
}
