/*
 * Keeps what it is told in public fields and renders nothing. Finished loads and script answers
 * are posted through zero timers, so the caller has returned before its delegate or callback runs.
 * A test steers it with `autoFinish` and `answers`, then reads the fields.
 */
#pragma once

// A web view for the reader's tests: it records what the screen asks of it,
// finishes loads on the next turn and answers scripts from a table.

#include "screens/thread/ReaderWebView.h"
#include "screens/thread/ReaderWebViewDelegate.h"
#include "screens/thread/VTWebDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

class RecordingWebView : public QWidget, public ReaderWebView
{
public:
    explicit RecordingWebView(QWidget *parent = nullptr) : QWidget(parent) {}

    QWidget *view() override { return this; }
    void setVtWebDelegate(VTWebDelegate *delegate) override { vtDelegate = delegate; }
    void setPageDelegate(ReaderWebViewDelegate *delegate) override { pageDelegate = delegate; }
    void loadHTMLString(const QString &html, const QUrl &baseURL) override
    {
        loads.append(html);
        bases.append(baseURL);
        // The load is already recorded here. With `autoFinish` off, a test has to report the end
        // of the load to the delegate itself.
        if (!autoFinish)
            return;
        // The delegate is read when the timer fires, so one replaced or cleared in the meantime is
        // respected.
        QPointer<RecordingWebView> guard(this);
        QTimer::singleShot(0, this, [guard] {
            if (guard && guard->pageDelegate)
                guard->pageDelegate->webViewDidFinishLoad(guard, true);
        });
    }
    void stopLoading() override { ++stops; }
    void evaluateJavaScript(const QString &script, ScriptAnswer answer = {}) override
    {
        scripts.append(script);
        if (!answer)
            return;
        // The answer is worked out now and delivered later, so changing `answers` in between has
        // no effect on it. Without a table the answer is an empty string; a script sent without a
        // callback is not looked up at all.
        const QVariant value = answers ? answers(script) : QVariant(QString());
        QTimer::singleShot(0, this, [answer, value] { answer(value); });
    }
    qreal scrollOffsetY() const override { return 0; }
    void scrollByPage() override { ++pageDowns; }
    void scrollToTop() override { ++toTops; }
    void setSliderMarginTop(qreal top) override { sliderTop = top; }
    void updateScrollBar() override { ++scrollBarUpdates; }
    void updateDisplaySlider() override {}
    void updatePulldownWithTheme() override {}
    void setPageBackgroundColor(const QColor &color) override { background = color; }
    QString getCurrentHtmlSelectedString() const override { return selection; }

    // The scripts that start with `prefix`.
    QStringList scriptsStartingWith(const QString &prefix) const
    {
        QStringList found;
        for (const QString &s : scripts) {
            if (s.startsWith(prefix))
                found.append(s);
        }
        return found;
    }

    // Neither delegate is owned, and `pageDelegate` may be null when a load finishes.
    VTWebDelegate *vtDelegate = nullptr;
    ReaderWebViewDelegate *pageDelegate = nullptr;
    bool autoFinish = true;
    QStringList loads;
    QList<QUrl> bases;
    QStringList scripts;
    std::function<QVariant(const QString &)> answers;
    QString selection;
    QColor background;
    qreal sliderTop = 0;
    int stops = 0;
    int pageDowns = 0;
    int toTops = 0;
    int scrollBarUpdates = 0;
};
