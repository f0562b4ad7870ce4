#pragma once

// Scripts and clicks in a reader's web view, for the web-engine tests.

#include "ScreenWindow.h"
#include "screens/thread/VTWebView.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVariant>
#include <optional>

namespace readertest {

// The answer of `script`, run once the view's document has loaded (5 s at
// the most).
inline QVariant runScript(ReaderWebView *web, const QString &script)
{
    QVariant result;
    bool done = false;
    web->evaluateJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    test::waitUntil([&] { return done; }, 5000);
    return result;
}

// The middle of the first element matching `selector`, scrolled into view,
// in the view's coordinates, once it has stayed in place for a moment (a
// picture that loads above it moves it); none when no element matches.
inline std::optional<QPoint> elementCentre(VTWebView *web, const QString &selector)
{
    const QString quoted =
        QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    const QString script = QStringLiteral(
                               "(function(){var e=document.querySelector(%1);if(!e)return '';e.scrollIntoView();"
                               "var r=e.getBoundingClientRect();return JSON.stringify([r.left+r.width/2,"
                               "r.top+r.height/2]);})()")
                               .arg(quoted);
    // Read a tenth of a second apart until two readings agree (three
    // seconds at the most).
    std::optional<QPoint> centre;
    for (int reading = 0; reading < 30; ++reading) {
        const QJsonArray point = QJsonDocument::fromJson(runScript(web, script).toString().toUtf8()).array();
        const std::optional<QPoint> now =
            point.size() == 2 ? std::optional<QPoint>(QPoint(int(point[0].toDouble()), int(point[1].toDouble())))
                              : std::nullopt;
        if (!now)
            return std::nullopt;
        if (now == centre)
            break;
        centre = now;
        test::waitUntil([] { return false; }, 100);
    }
    return centre;
}

// Clicks the middle of the first element matching `selector`, as a mouse
// would, straight to the page's surface.
inline bool clickElement(VTWebView *web, const QString &selector)
{
    const std::optional<QPoint> at = elementCentre(web, selector);
    if (!at)
        return false;
    QWidget *target = web->focusProxy() ? web->focusProxy() : web;
    QTest::mouseClick(target, Qt::LeftButton, {}, *at);
    return true;
}

// The same click through the window (test::clickThroughWindow): it reaches
// the page only where the window would send the user's.
inline bool clickElementThroughWindow(VTWebView *web, const QString &selector, Qt::MouseButton button = Qt::LeftButton)
{
    const std::optional<QPoint> at = elementCentre(web, selector);
    return at && test::clickThroughWindow(web, *at, button);
}

} // namespace readertest
