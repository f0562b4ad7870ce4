#pragma once

// Outside text that looks like markup, for the screens that show text from
// pages, JSON answers, the weather service and ads. Every screen must show
// such text as the characters it is made of: a label's text equals what the
// service meant, in plain format, and it is no taller than those characters
// set in the label's font.

#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace markup {

struct Case
{
    const char *name;
    // The text the service means (what a page's parser hands over once it
    // has unescaped the page's entities, or a JSON string).
    QString text;
};

inline const QList<Case> &cases()
{
    static const QList<Case> table = {
        {"a heading", QStringLiteral("<h1><font size=7>大标题</font></h1>")},
        {"a local picture", QStringLiteral("<img src=\"file:///etc/hostname\">图")},
        {"a link", QStringLiteral("<a href=\"http://evil.example/\">点我</a>")},
        {"entities a parser unescaped once", QStringLiteral("&lt;b&gt;粗体&lt;/b&gt;")},
    };
    return table;
}

// How the text stands in an HTML page, so that the page's parser hands
// over the case's text.
inline QString inPage(const QString &text)
{
    return text.toHtmlEscaped();
}

// The labels under `root` that show `text`.
inline QList<QLabel *> labelsShowing(QWidget *root, const QString &text)
{
    QList<QLabel *> found;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text)
            found.append(label);
    }
    return found;
}

// The label shows the characters: plain text, no taller than the text laid
// out in its own font (markup would make a heading or a picture of it).
inline void expectLiteral(QLabel *label, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    const int width = qMax(1, label->contentsRect().width());
    const QFontMetrics metrics(label->font());
    const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
    const int plain = metrics.boundingRect(QRect(0, 0, width, 100000), flags, label->text()).height();
    const int shown = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    const QMargins m = label->contentsMargins();
    EXPECT_LE(shown, plain + m.top() + m.bottom() + 2 * label->margin() + 2)
        << label->objectName().toStdString() << " grew to " << shown;
}

// Every case's text shows on `root` literally, in at least one label.
inline void expectAllShown(QWidget *root, const QStringList &texts, const char *where)
{
    for (const QString &text : texts) {
        const QList<QLabel *> labels = labelsShowing(root, text);
        EXPECT_FALSE(labels.isEmpty()) << where << ": nothing shows " << text.toStdString();
        for (QLabel *label : labels)
            expectLiteral(label, where);
    }
}

} // namespace markup
