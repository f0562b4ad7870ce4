#pragma once

// Shared set-up of the topic-list parser tests: a fresh home and user
// defaults, and a rule centre of the test's own (no rules unless a test
// installs some) that the parsers reach as the shared one.
#include "forum/model/BBSItem.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/rules/BBSParserCenter.h"

#include "FakeCharset.h"
#include "foundation/PropertyList.h"
#include "platform/UserDefaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <vector>

class TopicListFixture : public testing::Test
{
protected:
    void SetUp() override { BBSParserCenter::setSharedInstanceForTesting(&mCenter); }
    void TearDown() override { BBSParserCenter::setSharedInstanceForTesting(nullptr); }

    // The rule file that ships with the application.
    static QVariantMap shippedRules()
    {
        const auto tree = PropertyList::readFile(QStringLiteral(DRAVIK_SOURCE_DIR "/resources/shell.plist"));
        return tree ? tree->toMap() : QVariantMap();
    }
    void useShippedRules() { mCenter.setShell(shippedRules()); }
    void useRules(const QVariantMap &tree) { mCenter.setShell(tree); }

    // A page of the fake service's sample site, as the service sends it.
    static QByteArray samplePage(const QString &relative)
    {
        QFile file(QStringLiteral(FAKE_SERVICE_SAMPLE_DIR "/") + relative);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return FakeCharset::encode(QString::fromUtf8(file.readAll()), "gbk");
    }
    static QByteArray gbk(const QString &html) { return FakeCharset::encode(html, "gbk"); }

    template <class P>
    static std::unique_ptr<P> parse(const QByteArray &bytes, const QString &url)
    {
        return BBSHtmlParser::initWithGBKData<P>(bytes, url);
    }

    // A rule tree holding only `topic` (version 1, no content rules).
    static QVariantMap rulesWithTopic(const QVariantMap &topic)
    {
        return QVariantMap{{QStringLiteral("version"), 1},
                           {QStringLiteral("topic"), topic},
                           {QStringLiteral("content"), QVariantMap()}};
    }

    // Each item as "title | address | author | date | otherDes | views |
    // replies", a missing text as "-", an unknown reply count as "?".
    static std::vector<std::string> rows(const std::optional<QList<BBSItemPtr>> &items)
    {
        std::vector<std::string> out;
        if (!items)
            return out;
        auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("-") : t; };
        for (const BBSItemPtr &item : *items) {
            const QString replies = item->mReplyNumber() == BBSItem::kUnknownReplyNumber
                                        ? QStringLiteral("?")
                                        : QString::number(item->mReplyNumber());
            out.push_back(QStringList{text(item->title()), text(item->urlString()), text(item->author()),
                                      text(item->updateDateString()), text(item->otherDes()),
                                      QString::number(item->mAccessNumber()), replies}
                              .join(QStringLiteral(" | "))
                              .toStdString());
        }
        return out;
    }

    // Expected rows in the form rows() gives (so that failures print).
    static std::vector<std::string> lines(const QStringList &texts)
    {
        std::vector<std::string> out;
        for (const QString &t : texts)
            out.push_back(t.toStdString());
        return out;
    }

    test::ScopedHome mHome;
    platform::ScopedUserDefaults mDefaults;
    BBSParserCenter mCenter{false};
};
