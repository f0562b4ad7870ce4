#pragma once

// Helpers of the board-index, search and user-centre parser tests: pages as
// the service sends them (GBK) and model objects as short texts, so that a
// table of expectations reads like the page.
#include "forum/model/BBSArea.h"
#include "forum/model/BBSItem.h"
#include "forum/model/BBSTopic.h"
#include "forum/parsers/BBSHtmlParser.h"

#include "FakeCharset.h"
#include "FakeSampleSite.h"
#include "FakeService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QSharedPointer>
#include <QTimer>

#include <string>
#include <vector>

namespace siteparser {

inline QByteArray gbk(const QString &text)
{
    return FakeCharset::encode(text, "gbk");
}

// A whole page around `body` (GBK, as the service sends it).
inline QByteArray page(const QString &body)
{
    return gbk(
        QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">"
                       "<title>t</title></head><body>") +
        body + QStringLiteral("</body></html>"));
}

// A page of this folder's fixtures, written in UTF-8, sent as GBK.
inline QByteArray fixturePage(const QString &name)
{
    return gbk(QString::fromUtf8(test::readFixture(name)));
}

// A file of the fake service's sample site as it is stored (UTF-8).
inline QByteArray sampleFile(const QString &relative)
{
    QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::string str(const QString &text)
{
    return text.isNull() ? std::string("<null>") : text.toStdString();
}

// "name -> link" for a board.
inline std::string board(const QSharedPointer<QObject> &object)
{
    const auto topic = object.dynamicCast<BBSTopic>();
    if (!topic)
        return "<not a board>";
    return str(topic->name()) + " -> " + str(topic->link());
}

// "[name] board; board" for a group, "+" marking a folded one.
inline std::string area(const QSharedPointer<QObject> &object)
{
    const auto group = object.dynamicCast<BBSArea>();
    if (!group)
        return "<not a group>";
    std::string text = (group->collapse() ? "+[" : "-[") + str(group->name()) + "]";
    for (const BBSTopicPtr &topic : group->list())
        text += " " + board(topic) + ";";
    return text;
}

template <class T>
std::vector<std::string> describe(const QList<QSharedPointer<T>> &objects,
                                  std::string (*how)(const QSharedPointer<QObject> &))
{
    std::vector<std::string> out;
    for (const auto &object : objects)
        out.push_back(how(object));
    return out;
}

// The fake service serving its sample forum, and a client going through it.
class SampleSiteFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        FakeSampleSite(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR)).install(mFake);
        ASSERT_TRUE(mFake.start());
        mManager.setProxy(mFake.networkProxy());
    }

    // The body of a GET, which must answer 200.
    QByteArray fetch(const QString &address)
    {
        QNetworkReply *reply = mManager.get(QNetworkRequest(QUrl(address)));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
            << address.toStdString();
        return reply->readAll();
    }

    FakeService mFake;
    QNetworkAccessManager mManager;
};

} // namespace siteparser
