#pragma once

// How readable the text of a screen is, measured on its picture the way
// WCAG 2 measures it: the contrast ratio (L1 + 0.05) / (L2 + 0.05) of the
// relative luminances of the text's ink and of what lies behind it. Body
// text wants at least 4.5:1.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace test {

constexpr double kBodyTextContrast = 4.5;

// WCAG 2 relative luminance of an opaque colour (0 black .. 1 white).
double relativeLuminance(const QColor &color);
// The lighter colour's luminance over the darker's, each plus 0.05: 1 for
// the same colour, 21 for black on white.
double contrastRatio(const QColor &a, const QColor &b);

// One piece of text as the picture shows it.
struct TextContrast
{
    QString where; // the widget's class, object name and text
    QRect box;     // in the picture
    QColor background;
    QColor ink;
    double ratio = 0;
};

// The text in `box` of `picture`: the background is the colour most of the
// box shows (text covers less of its box than the ground around it), the
// ink the pixel that stands out from it most (the core of a stroke). A box
// without a pixel that differs from the background has the ratio 1.
TextContrast measureText(const QImage &picture, const QRect &box);

// A text a widget paints itself (no label holds it), with its box in the
// screen's coordinates.
struct DrawnText
{
    QString text;
    QRect box;
};

// Every text that `screen` shows now: labels, buttons and line edits with a
// text (a field's hint while it is empty), visible, not scrolled or stacked
// out of sight and showing at least a whole line, each measured in the part
// of its box that shows on the screen's picture. The picture is saved as
// test-output/<name>.png. The `drawn` texts are measured too.
QList<TextContrast> screenTexts(QWidget *screen, const QString &name, const QList<DrawnText> &drawn = {});

// The texts of screenTexts() below `minimum`, one line each; empty when
// every text reaches it.
QStringList unreadableTexts(QWidget *screen, const QString &name, const QList<DrawnText> &drawn = {},
                            double minimum = kBodyTextContrast);

} // namespace test
