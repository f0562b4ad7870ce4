/*
 * Draws plain text itself when an elide mode is set and leaves the rest to QLabel. shownLines()
 * breaks and elides the text for textRect(), and paintEvent() stacks those lines as one block
 * placed by the label's alignment.
 */
#include "platform/ui/Label.h"

#include <QPainter>
#include <QTextLayout>

namespace platform {

Label::Label(QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{
    setTextFormat(Qt::PlainText);
}

Label::Label(const QString &text, QWidget *parent, Qt::WindowFlags flags) : QLabel(parent, flags)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

Label *Label::markup(const QString &html, QWidget *parent)
{
    auto *label = new Label(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    return label;
}

void Label::setElideMode(Qt::TextElideMode mode)
{
    if (mode == mElideMode)
        return;
    mElideMode = mode;
    update();
}

QRect Label::textRect() const
{
    const int m = margin();
    return contentsRect().adjusted(m, m, -m, -m);
}

QStringList Label::shownLines() const
{
    const QString full = text();
    const QRect area = textRect();
    const QFontMetrics metrics(font());
    if (!wordWrap()) {
        if (mElideMode == Qt::ElideNone || metrics.horizontalAdvance(full) <= area.width())
            return {full};
        return {metrics.elidedText(full, mElideMode, area.width())};
    }
    QString laidOut = full;
    // QTextLayout breaks at a line separator, not at '\n'. One character replaces one, so the
    // spans found below also index into `full`.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<std::pair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides where this line ends, so it must be set before the next createLine().
        line.setLineWidth(area.width());
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    // Counts whole lines, but at least one: a height of 50 with a spacing of 20 gives 2, a height
    // of 10 still gives 1. The inner qMax prevents a division by zero.
    const int room = qMax(1, area.height() / qMax(1, metrics.lineSpacing()));
    QStringList lines;
    for (int i = 0; i < spans.size(); ++i) {
        QString piece = full.mid(spans.at(i).first, spans.at(i).second);
        // With room for 2 lines and 5 spans, the second (i = 1) is elided and ends the loop; with
        // exactly 2 spans nothing is cut. simplified() turns line breaks in the rest into spaces,
        // so it stays one line.
        if (mElideMode != Qt::ElideNone && i == room - 1 && spans.size() > room) {
            // The last line that fits takes the rest of the text, elided.
            piece = full.mid(spans.at(i).first).simplified();
            lines.append(metrics.elidedText(piece, Qt::ElideRight, area.width()));
            break;
        }
        // A span can include the break that ended it, which is not part of the visible line.
        while (piece.endsWith(QLatin1Char('\n')))
            piece.chop(1);
        lines.append(piece);
    }
    return lines;
}

void Label::paintEvent(QPaintEvent *event)
{
    if (mElideMode == Qt::ElideNone || textFormat() != Qt::PlainText || !pixmap().isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    const QStringList lines = shownLines();
    const QRect area = textRect();
    const QFontMetrics metrics(font());
    const int lineHeight = metrics.lineSpacing();
    const int block = int(lines.size()) * lineHeight;
    int y = area.top();
    // QRect::bottom() is the last row inside, hence the + 1: an area of rows 0 to 99 and a block
    // of 40 start at y 60.
    if (alignment() & Qt::AlignBottom)
        y = area.bottom() + 1 - block;
    else if (alignment() & Qt::AlignVCenter)
        y = area.top() + (area.height() - block) / 2;
    QPainter painter(this);
    drawFrame(&painter); // the style's background and border
    painter.setFont(font());
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    // The label's vertical alignment has already gone into y; within its own strip each line is
    // centred.
    const Qt::Alignment horizontal = (alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    for (const QString &line : lines) {
        painter.drawText(QRect(area.left(), y, area.width(), lineHeight), int(horizontal), line);
        y += lineHeight;
    }
}

} // namespace platform
