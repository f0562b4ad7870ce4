/*
 * Paints a navigation bar from a picture and puts a hand-drawn back button on the top item. Each
 * show or resize runs layoutSubviews, which builds the button from the title of the item below and
 * installs it as the top item's left button. A click on it goes to back(), which pops the
 * controller. Without a picture, painting falls to the base bar and no button is made.
 */
#include "uikit/CustomNavigationBar.h"

#include "foundation/Utility.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"
#include "uikit/UIKitImages.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>

namespace {

// The platform's small system font size.
constexpr int kSmallSystemFontSize = 12;
// The stretchable part of "back.png" starts here.
constexpr int kLeftCap = 20;

QFont backTitleFont()
{
    return platform::View::systemFont(kSmallSystemFontSize, true);
}

// A push button drawn as "back.png" stretched sideways behind a white title
// with a dark shadow above it.
class DrawnBackButton : public QPushButton
{
public:
    DrawnBackButton(const QString &title, const QPixmap &background) : QPushButton(title), mBackground(background)
    {
        setObjectName(QStringLiteral("customBackButton"));
        setFont(backTitleFont());
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!mBackground.isNull()) {
            const QSizeF size = mBackground.deviceIndependentSize();
            const qreal ratio = mBackground.devicePixelRatio();
            // At least one unit stays for the stretched part: a picture 40 wide gives a cap of 20,
            // one 15 wide gives 14.
            const qreal cap = qMin<qreal>(kLeftCap, size.width() - 1);
            // Left cap as drawn, the rest stretched to the button's width.
            painter.drawPixmap(QRectF(0, 0, cap, height()), mBackground, QRectF(0, 0, cap * ratio, size.height() * ratio));
            // Source rectangles are in device pixels, target rectangles in logical ones. At ratio
            // 2 a cap of 20 is read from 40 source pixels.
            painter.drawPixmap(QRectF(cap, 0, width() - cap, height()), mBackground,
                               QRectF(cap * ratio, 0, (size.width() - cap) * ratio, size.height() * ratio));
        }
        const QRect textRect = rect().adjusted(6, 0, -3, 0);
        const QString title = QFontMetrics(font()).elidedText(text(), Qt::ElideRight, textRect.width());
        painter.setFont(font());
        // The shadow goes first, one unit higher, so that the white title covers all but its upper
        // edge.
        if (Utility::IOSVersion32Late()) {
            painter.setPen(Qt::darkGray);
            painter.drawText(textRect.translated(0, -1), Qt::AlignCenter, title);
        }
        painter.setPen(Qt::white);
        painter.drawText(textRect, Qt::AlignCenter, title);
    }

private:
    QPixmap mBackground;
};

} // namespace

CustomNavigationBar::CustomNavigationBar(QWidget *parent) : platform::NavigationBar(parent)
{
    setObjectName(QStringLiteral("customNavigationBar"));
}

void CustomNavigationBar::setImage(const QPixmap &image)
{
    mImage = image;
    update();
}

int CustomNavigationBar::backButtonWidth(const QString &title)
{
    // Measured in the font the button paints with. A title 50 wide gives 80; one 150 wide would
    // give 180 and is held at 160, where painting elides it.
    return qMin(QFontMetrics(backTitleFont()).horizontalAdvance(title) + 30, kMaxBackButtonWidth);
}

void CustomNavigationBar::layoutSubviews()
{
    platform::NavigationItem *top = topItem();
    platform::NavigationItem *below = backItem();
    if (mImage.isNull() || !top || !below)
        return;
    const QString title = below->title();
    if (title.isEmpty())
        return;
    // This also stops repeats: once the drawn button is installed, later shows and resizes find a
    // custom view here and leave it alone.
    if (platform::BarButtonItem *left = top->leftBarButtonItem(); left && left->customView())
        return;
    const QPixmap background = UIKitImages::imageNamed(QStringLiteral("back.png"));
    auto *button = new DrawnBackButton(title, background);
    const int buttonHeight = qRound(mImage.deviceIndependentSize().height());
    // The button takes the picture's height, but no more than the bar's kHeight, which also stands
    // in when the rounded height is 0.
    button->setFixedSize(backButtonWidth(title), qMin(buttonHeight > 0 ? buttonHeight : kHeight, int(kHeight)));
    connect(button, &QPushButton::clicked, this, &CustomNavigationBar::back);
    top->setLeftBarButtonItem(new platform::BarButtonItem(button));
}

void CustomNavigationBar::back()
{
    // The QPointer turns null when the controller is destroyed, so a late click does nothing.
    if (mNavigationController)
        mNavigationController->popViewController(true);
}

void CustomNavigationBar::paintEvent(QPaintEvent *event)
{
    if (mImage.isNull()) {
        platform::NavigationBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), mImage);
}

void CustomNavigationBar::resizeEvent(QResizeEvent *event)
{
    platform::NavigationBar::resizeEvent(event);
    layoutSubviews();
}

void CustomNavigationBar::showEvent(QShowEvent *event)
{
    platform::NavigationBar::showEvent(event);
    layoutSubviews();
}
