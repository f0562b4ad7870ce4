/*
 * Finds the texts of a screen and measures their contrast on its picture. The widget tree says
 * where a text lies and the picture says which colours it has, so the result reflects what was
 * painted, not what a palette asks for. Boxes go from widget to screen coordinates and from there,
 * by the device pixel ratio, to picture pixels. Ground and ink are then chosen from the colours
 * counted in the box, and the last step turns the texts below a minimum into lines to read.
 */
#include "support/TextContrast.h"

#include <QAbstractButton>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace test {
namespace {

// Undoes the sRGB curve for one channel in 0 to 1, because luminance is a weighted sum of linear
// light. The curve is a straight line near black and a power above it: 0.5 becomes about 0.214.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The text a widget shows, and the part of it that holds the text; empty
// for a widget that shows none.
std::pair<QString, QRect> shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (!label->pixmap().isNull())
            return {};
        return {label->text(), label->contentsRect()};
    }
    // Has to come before the QAbstractButton branch, which would match a push button too. One with
    // an icon falls through to it and is measured over its whole face.
    if (auto *button = qobject_cast<QPushButton *>(widget); button && button->icon().isNull()) {
        // Around the centred title: a button's face may shade from top to
        // bottom and has a border.
        const QSize line = button->fontMetrics().size(Qt::TextSingleLine, button->text()) + QSize(8, 4);
        // The box never exceeds the button: a line of 120 by 20, margin included, in a button of
        // 80 by 32 gives 80 by 20.
        QRect box(QPoint(), line.boundedTo(button->size()));
        box.moveCenter(button->rect().center());
        return {button->text(), box};
    }
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return {button->text(), button->rect()};
    if (auto *field = qobject_cast<QLineEdit *>(widget))
        return {field->text().isEmpty() ? field->placeholderText() : field->text(), field->rect()};
    return {};
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double first = relativeLuminance(a);
    const double second = relativeLuminance(b);
    // Larger over smaller makes the order of the arguments irrelevant. #777777, with a luminance
    // of about 0.184, on white gives 1.05 / 0.234, about 4.48.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TextContrast measureText(const QImage &picture, const QRect &box)
{
    TextContrast text;
    text.box = box.intersected(picture.rect());
    // A box wholly outside the picture keeps the ratio 0, not 1, and so falls below any positive
    // minimum.
    if (text.box.isEmpty())
        return text;
    // With 900 white, 60 black and 40 grey pixels, white becomes the background and black the ink
    // at 21:1; the grey of the smoothed edges has a lower ratio and loses.
    QHash<QRgb, int> counts;
    for (int y = text.box.top(); y <= text.box.bottom(); ++y) {
        for (int x = text.box.left(); x <= text.box.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    text.background = QColor::fromRgb(background);
    text.ink = text.background;
    text.ratio = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrastRatio(QColor::fromRgb(it.key()), text.background);
        if (ratio > text.ratio) {
            text.ratio = ratio;
            text.ink = QColor::fromRgb(it.key());
        }
    }
    return text;
}

QList<TextContrast> screenTexts(QWidget *screen, const QString &name, const QList<DrawnText> &drawn)
{
    const QImage picture = screen->grab().toImage();
    picture.save(QStringLiteral(DRAVIK_TEST_OUTPUT_DIR "/") + name + QStringLiteral(".png"));
    // The picture is in device pixels: at a ratio of 2, the point (10, 20) of the screen is pixel
    // (20, 40).
    const qreal scale = picture.devicePixelRatio();
    QList<TextContrast> texts;
    QList<QWidget *> widgets = screen->findChildren<QWidget *>();
    // findChildren() gives descendants only, and the screen may itself be a label or button.
    widgets.prepend(screen);
    for (QWidget *widget : widgets) {
        const auto [shown, area] = shownText(widget);
        // A dialog parented to the screen is among its descendants, but it is a window of its own
        // that grab() does not draw.
        if (shown.trimmed().isEmpty() || !widget->isVisible() || widget->window() != screen->window())
            continue;
        // Only what is not scrolled away or covered, on the screen's picture,
        // and where a line of the text shows whole (a row half scrolled out
        // of sight is measured once it is in).
        const QRect seen = (widget->visibleRegion() & QRegion(area)).boundingRect();
        // The smaller of box and line height is asked for: a label 60 high with lines of 16 needs
        // 16 in sight, a box only 12 high needs 12.
        if (seen.height() < std::min(area.height(), widget->fontMetrics().height()) || seen.width() <= 0)
            continue;
        const QRect onScreen(widget->mapTo(screen, seen.topLeft()), seen.size());
        const QRect inPicture(QPoint(qRound(onScreen.x() * scale), qRound(onScreen.y() * scale)),
                              QSize(qRound(onScreen.width() * scale), qRound(onScreen.height() * scale)));
        if (!inPicture.intersects(picture.rect()))
            continue;
        TextContrast text = measureText(picture, inPicture);
        text.where =
            QStringLiteral("%1 \"%2\" (%3)")
                .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), shown);
        texts.append(text);
    }
    // These boxes get no visibility check: one outside the picture is added with the ratio 0.
    for (const DrawnText &text : drawn) {
        const QRect box(QPoint(qRound(text.box.x() * scale), qRound(text.box.y() * scale)),
                        QSize(qRound(text.box.width() * scale), qRound(text.box.height() * scale)));
        TextContrast measured = measureText(picture, box);
        measured.where = QStringLiteral("drawn (%1)").arg(text.text);
        texts.append(measured);
    }
    return texts;
}

QStringList unreadableTexts(QWidget *screen, const QString &name, const QList<DrawnText> &drawn,
                            double minimum)
{
    QStringList lines;
    for (const TextContrast &text : screenTexts(screen, name, drawn)) {
        // A ratio equal to the minimum passes. The printed figure is rounded, so 4.496 is listed
        // as 4.50.
        if (text.ratio < minimum) {
            lines << QStringLiteral("%1: %2 on %3 is %4:1 at (%5,%6 %7x%8)")
                         .arg(text.where, text.ink.name(), text.background.name(),
                              QString::number(text.ratio, 'f', 2))
                         .arg(text.box.x())
                         .arg(text.box.y())
                         .arg(text.box.width())
                         .arg(text.box.height());
        }
    }
    return lines;
}

} // namespace test
