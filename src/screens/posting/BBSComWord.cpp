#include "screens/posting/BBSComWord.h"

namespace {

QString stringField(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd())
        return QString();
    // A present key keeps its text even when empty (an empty, not a null
    // string), so that it is told apart from a missing one.
    const QString text = it->toString();
    return text.isNull() ? QString(QLatin1String("")) : text;
}

std::optional<qlonglong> numberField(const QVariantMap &dictionary, const QString &key)
{
    const auto it = dictionary.constFind(key);
    if (it == dictionary.constEnd())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = it->toLongLong(&ok);
    return ok ? std::optional<qlonglong>(value) : std::nullopt;
}

QString orEmpty(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

BBSComWord::BBSComWord(const QVariantMap &dictionary)
    : mDes(stringField(dictionary, QStringLiteral("des"))),
      mContent(stringField(dictionary, QStringLiteral("content"))),
      mNotes(stringField(dictionary, QStringLiteral("notes"))),
      mFileName(stringField(dictionary, QStringLiteral("filename"))),
      mFavorCount(numberField(dictionary, QStringLiteral("favor_count"))),
      mUseCount(numberField(dictionary, QStringLiteral("use_count")))
{
}

QVariantMap BBSComWord::makeDictionary() const
{
    return {
        {QStringLiteral("des"), orEmpty(mDes)},
        {QStringLiteral("content"), orEmpty(mContent)},
        {QStringLiteral("notes"), orEmpty(mNotes)},
        {QStringLiteral("filename"), orEmpty(mFileName)},
        {QStringLiteral("favor_count"), mFavorCount.value_or(0)},
        {QStringLiteral("use_count"), mUseCount.value_or(0)},
    };
}
