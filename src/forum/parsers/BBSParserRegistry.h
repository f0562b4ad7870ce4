#pragma once

#include "forum/parsers/BBSHtmlParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Parser classes by name. The screens' hooks name the parser class of a page
// ("dravikUserCenterTopicParser"); the registry makes a parser of that class.
//
//   auto parser = BBSParserRegistry::createAs<BBSTopicParser>(author->getThreadParserClass(0), bytes, url);
//
// The framework's bases and the site's parsers are known from the start; a
// class added elsewhere registers itself with registerClass<P>(name) before
// it is asked for. Any thread.
class BBSParserRegistry
{
public:
    using Factory = std::function<std::unique_ptr<BBSHtmlParser>()>;

    // Adds or replaces the factory of a class name; an empty name or factory
    // is ignored.
    static void registerFactory(const QString &className, Factory factory);
    template <class P> static void registerClass(const QString &className)
    {
        registerFactory(className, [] { return std::unique_ptr<BBSHtmlParser>(new P()); });
    }

    static bool contains(const QString &className);
    static QStringList classNames();

    // A parser of the class without a page (the index parser then answers
    // its shipped list); nullptr for a name nobody registered.
    static std::unique_ptr<BBSHtmlParser> create(const QString &className);
    // A parser of the class made on the page bytes as every screen does
    // (initWithGBKData), with its page address set; nullptr for an unknown
    // name or bytes the class can't read (no JSON for a JSON parser, nothing
    // that decodes).
    static std::unique_ptr<BBSHtmlParser> create(const QString &className, const QByteArray &data,
                                                 const QString &pageUrl);

    // The same, typed: nullptr also when the class is not a T (a message
    // parser asked for as a page list parser).
    template <class T> static std::unique_ptr<T> createAs(const QString &className)
    {
        return cast<T>(create(className));
    }
    template <class T>
    static std::unique_ptr<T> createAs(const QString &className, const QByteArray &data,
                                       const QString &pageUrl)
    {
        return cast<T>(create(className, data, pageUrl));
    }

private:
    template <class T> static std::unique_ptr<T> cast(std::unique_ptr<BBSHtmlParser> parser)
    {
        if (auto *typed = dynamic_cast<T *>(parser.get())) {
            parser.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }
};
