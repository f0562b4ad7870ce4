/*
 * Provides a flat title button that shows its text through a style sheet and paints a small arrow
 * picture itself. The static makers all end in the four-argument one, which sets the arrow state,
 * title and colour, sizes the button and hooks up the click. mMenuDown picks the picture and
 * mTitleColor feeds the style sheet, so a change of the first needs just a repaint, while a change
 * of the second has to be followed by applyTitleColor.
 */
#include "uikit/NavigtionTitleButton.h"

#include "forum/model/Settings.h"
#include "foundation/Utility.h"
#include "platform/ui/View.h"
#include "uikit/UIKitImages.h"

#include <QPainter>

NavigtionTitleButton::NavigtionTitleButton(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("navigationTitleButton"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFont(platform::View::systemFont(17));
    setGeometry(0, 0, 320, 44);
    applyTitleColor();
}

QString NavigtionTitleButton::paddedTitle(const QString &text)
{
    // A board name's "&" is no shortcut mark.
    QString shown = text;
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("  %1     ").arg(shown);
}

NavigtionTitleButton *NavigtionTitleButton::navigationTitleButtonWithString(const QString &text,
                                                                            const QColor &titleColor, bool status,
                                                                            std::function<void()> action)
{
    auto *button = new NavigtionTitleButton;
    button->mMenuDown = status;
    button->setText(paddedTitle(text));
    // On a phone without a valid colour mTitleColor stays invalid, and applyTitleColor then falls
    // back to the palette.
    if (titleColor.isValid())
        button->mTitleColor = titleColor;
    else if (Utility::isiPad())
        button->mTitleColor = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    button->applyTitleColor();
    // The size hint depends on the padded text, so the text has to be set before the width is
    // taken.
    button->resize(button->sizeHint().width(), 44);
    // The arrow flips first, then the caller hears of the tap.
    connect(button, &QPushButton::clicked, button, [button, action = std::move(action)] {
        button->toggerSection();
        if (action)
            action();
    });
    return button;
}

NavigtionTitleButton *NavigtionTitleButton::navigationTitleButtonWithString(const QString &text, bool status,
                                                                            std::function<void()> action)
{
    // A default QColor is invalid, which selects the device's default title colour.
    return navigationTitleButtonWithString(text, QColor(), status, std::move(action));
}

NavigtionTitleButton *NavigtionTitleButton::navigationTitleButtonWithString(const QString &text,
                                                                            std::function<void()> action)
{
    return navigationTitleButtonWithString(text, QColor(), true, std::move(action));
}

void NavigtionTitleButton::setMenuDown(bool down)
{
    mMenuDown = down;
    update();
}

void NavigtionTitleButton::toggerSection()
{
    setMenuDown(!mMenuDown);
}

void NavigtionTitleButton::updateTitle(const QString &text)
{
    setText(paddedTitle(text));
}

void NavigtionTitleButton::updateTitleColor(const QColor &color)
{
    if (Utility::isiPad())
        mTitleColor = color.isValid() ? color : QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    else if (color.isValid())
        mTitleColor = color;
    else
        return;
    applyTitleColor();
}

void NavigtionTitleButton::applyTitleColor()
{
    // HexArgb keeps the alpha in the style sheet; the tablet's grey 0.4 becomes #ff666666.
    const QString color = mTitleColor.isValid() ? mTitleColor.name(QColor::HexArgb) : QStringLiteral("palette(button-text)");
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }").arg(color));
}

void NavigtionTitleButton::paintEvent(QPaintEvent *event)
{
    // The base class paints the title first, so the arrow ends up on top of it.
    QPushButton::paintEvent(event);
    const bool night = Settings::defaultSetting()->night();
    QString name = mMenuDown ? QStringLiteral("nav_title_down") : QStringLiteral("nav_title_up");
    if (night)
        name += QStringLiteral("_nt");
    const QPixmap arrow = UIKitImages::imageNamed(name + QStringLiteral(".png"));
    if (arrow.isNull())
        return;
    const QRectF r = rect();
    const qreal x = Utility::IOSVersion70Late() ? r.width() - 10 : r.width() - 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At a height of 44 the arrow's top is (44 - 12) / 2 = 16, which centres it; the picture is
    // scaled to 12 by 12 whatever its pixel size.
    painter.drawPixmap(QRectF(x, (r.height() - 12) / 2, 12, 12), arrow, arrow.rect());
}
