#include "forum/rules/BBSNode.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <limits>

namespace {

const QString kSeparator = QStringLiteral("-|-");
const QString kNil = QStringLiteral("nil");

enum class Key { Scope, Xpath, Getscope, Regex, Capture, Value, Match, Default, Format, Option, Okey, Matchregex };

struct KeyName
{
    Key key;
    QLatin1StringView prefix;
};

// Tested in this order: the first prefix that a piece starts with names it.
const KeyName kKeys[] = {
    {Key::Scope, QLatin1StringView("scope:")},       {Key::Xpath, QLatin1StringView("xpath:")},
    {Key::Getscope, QLatin1StringView("getscope:")}, {Key::Regex, QLatin1StringView("regex:")},
    {Key::Capture, QLatin1StringView("capture:")},   {Key::Value, QLatin1StringView("value:")},
    {Key::Match, QLatin1StringView("match:")},       {Key::Default, QLatin1StringView("default:")},
    {Key::Format, QLatin1StringView("format:")},     {Key::Option, QLatin1StringView("option:")},
    {Key::Okey, QLatin1StringView("okey:")},         {Key::Matchregex, QLatin1StringView("matchregex:")},
};

QString orNull(const QString &value)
{
    return value == kNil ? QString() : value;
}

struct NodeCache
{
    QMutex lock;
    QHash<QString, std::shared_ptr<const BBSNode>> rules;
    QSet<QString> misses;
};

NodeCache &nodeCache()
{
    static NodeCache cache;
    return cache;
}

} // namespace

QString BBSNode::FILERString(const QString &text)
{
    return text.trimmed();
}

int BBSNode::intValue(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > limit)
            value = limit;
    }
    if (negative)
        return int(std::max<qint64>(-value, std::numeric_limits<int>::min()));
    return int(std::min<qint64>(value, std::numeric_limits<int>::max()));
}

std::shared_ptr<BBSNode> BBSNode::parse(const QString &text)
{
    if (text.isNull() || !text.contains(QLatin1Char('-')))
        return nullptr;

    auto node = std::make_shared<BBSNode>();
    QStringList collected;
    static const IcuRegex getscopeForm(QStringLiteral("getscope:(\\w+):(\\w+)"));

    const QStringList pieces = text.split(kSeparator);
    for (const QString &raw : pieces) {
        const QString piece = FILERString(raw);
        if (!piece.startsWith(QLatin1String("{{")) || !piece.endsWith(QLatin1String("}}")) || piece.size() < 4)
            continue;
        const QString inner = FILERString(piece.mid(2, piece.size() - 4));

        const KeyName *found = nullptr;
        for (const KeyName &k : kKeys) {
            if (inner.startsWith(k.prefix)) {
                found = &k;
                break;
            }
        }
        if (!found)
            continue;
        const QString value = inner.mid(found->prefix.size());

        switch (found->key) {
        case Key::Scope: node->mScope = orNull(value); break;
        case Key::Xpath: node->mXpath = orNull(value); break;
        case Key::Getscope: {
            const IcuRegex::Match m = getscopeForm.match(inner);
            if (m.hasMatch()) {
                node->mGetscope = orNull(m.captured(1));
                node->mKey = orNull(m.captured(2));
            } else {
                node->mGetscope = QString();
                node->mKey = QString();
            }
            break;
        }
        case Key::Regex: node->mRegex = orNull(value); break;
        case Key::Capture: node->mCapture = orNull(value); break;
        case Key::Value:
            if (value != kNil)
                collected << value;
            break;
        case Key::Match: node->mMatch = orNull(value); break;
        case Key::Default: node->mDefaultValue = orNull(value); break;
        case Key::Format: node->mFormat = orNull(value); break;
        case Key::Option: node->mOption = orNull(value); break;
        case Key::Okey: node->mOkey = orNull(value); break;
        case Key::Matchregex: node->mMatchregex = orNull(value); break;
        }
    }

    if (collected.size() == 1)
        node->mValue = collected.first();
    else if (collected.size() > 1)
        node->mValues = collected;

    if (!node->mRegex.isNull())
        node->mRegexCompiled = IcuRegex(node->mRegex, IcuRegex::NoOptions, kRegexTimeLimitMs);
    if (!node->mMatchregex.isNull())
        node->mMatchRegexCompiled = IcuRegex(node->mMatchregex, IcuRegex::NoOptions, kRegexTimeLimitMs);
    return node;
}

std::shared_ptr<const BBSNode> BBSNode::NodeFromPath(const QString &text)
{
    if (text.isNull())
        return nullptr;
    NodeCache &cache = nodeCache();
    {
        QMutexLocker locker(&cache.lock);
        const auto it = cache.rules.constFind(text);
        if (it != cache.rules.constEnd())
            return it.value();
        if (cache.misses.contains(text))
            return nullptr;
    }
    std::shared_ptr<const BBSNode> node = parse(text);
    QMutexLocker locker(&cache.lock);
    if (node)
        cache.rules.insert(text, node);
    else
        cache.misses.insert(text);
    return node;
}

bool BBSNode::isAttrScope() const { return mGetscope == QLatin1String("attr"); }
bool BBSNode::isTextScope() const { return mGetscope == QLatin1String("text"); }
bool BBSNode::isAllTextScope() const { return mGetscope == QLatin1String("alltext"); }
bool BBSNode::isHtmlScope() const { return mGetscope == QLatin1String("html"); }
bool BBSNode::isListScope() const { return mGetscope == QLatin1String("list"); }
bool BBSNode::isNeedMatch() const { return mMatch != QLatin1String("0"); }

int BBSNode::captureIndex() const
{
    return mCapture.isNull() ? 1 : intValue(mCapture);
}

QString BBSNode::optionHandle(const QString &text) const
{
    if (mOption.isNull())
        return text;
    const qint64 left = intValue(text);
    qint64 result = 0;
    if (mOption == QLatin1String("++")) {
        result = left + 1;
    } else if (mOption == QLatin1String("--")) {
        result = left - 1;
    } else {
        const QChar op = mOption.size() == 1 ? mOption.at(0) : QChar();
        if (op != QLatin1Char('+') && op != QLatin1Char('-') && op != QLatin1Char('*') && op != QLatin1Char('/')
            && op != QLatin1Char('%'))
            return text;
        if (mOkey.isNull())
            return text;
        const qint64 right = intValue(mOkey);
        switch (op.unicode()) {
        case '+': result = left + right; break;
        case '-': result = left - right; break;
        case '*': result = left * right; break;
        case '/':
            if (right == 0)
                return QString();
            result = left / right;
            break;
        default:
            if (right == 0)
                return QString();
            result = left % right;
            break;
        }
    }
    return QString::number(result);
}

QString BBSNode::applyFormat(const QString &text) const
{
    if (mFormat.isNull())
        return text;
    const qsizetype at = mFormat.indexOf(QLatin1String("%@"));
    if (at < 0)
        return text;
    QString out = mFormat;
    out.replace(at, 2, text);
    return out;
}
