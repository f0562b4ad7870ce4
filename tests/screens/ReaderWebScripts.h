#pragma once

// Scripts and clicks in a reader's web view, for the web-engine tests.

#include "screens/thread/VTWebView.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QVariant>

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

// Clicks the middle of the first element matching `selector`, as a mouse
// would.
inline bool clickElement(VTWebView *web, const QString &selector)
{
    const QString quoted =
        QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    const QString script = QStringLiteral(
                               "(function(){var e=document.querySelector(%1);if(!e)return '';e.scrollIntoView();"
                               "var r=e.getBoundingClientRect();return JSON.stringify([r.left+r.width/2,"
                               "r.top+r.height/2]);})()")
                               .arg(quoted);
    const QJsonArray point =
        QJsonDocument::fromJson(runScript(web, script).toString().toUtf8()).array();
    if (point.size() != 2)
        return false;
    // Let the scroll settle before the click lands.
    test::waitUntil([] { return false; }, 200);
    QWidget *target = web->focusProxy() ? web->focusProxy() : web;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(int(point[0].toDouble()), int(point[1].toDouble())));
    return true;
}

} // namespace readertest
