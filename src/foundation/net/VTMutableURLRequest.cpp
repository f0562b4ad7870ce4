#include "foundation/net/VTMutableURLRequest.h"

#include "platform/UserDefaults.h"

#include <QRandomGenerator>
#include <QVariantMap>

namespace {

const QString kStoredAgentKey = QStringLiteral("DBS_BBUSERAGEENT");
const QString kRegisteredAgentKey = QStringLiteral("UserAgent");

bool gOverwrite = false;
QString gWebViewAgent;
bool gWebViewAgentAsked = false;
std::function<QString()> gWebViewAgentSource;

QString number(quint32 value)
{
    return QString::number(double(value), 'f', 0);
}

} // namespace

QString VTMutableURLRequest::formatPCUserAgent(const std::array<quint32, 5> &r)
{
    const quint32 w = 400 + r[0] % 600;
    const quint32 a = 10 + r[1] % 25;
    const quint32 b = r[2] % 10;
    const quint32 c = r[3] % 9000;
    const quint32 d = r[4] % 100;
    return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_1) AppleWebKit/%1 (KHTML, like Gecko) "
                          "Chrome/%2.%3.%4.%5 Safari/%6")
        .arg(number(w), number(a), number(b), number(c), number(d), number(w));
}

QString VTMutableURLRequest::PCUserAgent()
{
    static const QString agent = [] {
        std::array<quint32, 5> r{};
        for (quint32 &value : r)
            value = QRandomGenerator::system()->generate();
        return formatPCUserAgent(r);
    }();
    return agent;
}

void VTMutableURLRequest::setWebViewUserAgentSource(std::function<QString()> source)
{
    gWebViewAgentSource = std::move(source);
}

void VTMutableURLRequest::resetWebViewUserAgentForTesting()
{
    gWebViewAgent.clear();
    gWebViewAgent = QString();
    gWebViewAgentAsked = false;
}

QString VTMutableURLRequest::defaultUserAgent()
{
    if (!gWebViewAgent.isNull())
        return gWebViewAgent;
    auto &defaults = platform::UserDefaults::standardUserDefaults();
    const QVariant stored = defaults.value(kStoredAgentKey);
    if (stored.metaType().id() == QMetaType::QString || stored.metaType().id() == QMetaType::QByteArray) {
        const QString text = stored.toString();
        if (!text.isEmpty()) {
            gWebViewAgent = text;
            return gWebViewAgent;
        }
    }
    if (gWebViewAgentAsked)
        return QString();
    gWebViewAgentAsked = true;
    const QString fromWebView = gWebViewAgentSource ? gWebViewAgentSource() : QString();
    if (fromWebView.isEmpty())
        return QString();
    gWebViewAgent = fromWebView;
    defaults.setValue(kStoredAgentKey, fromWebView);
    return gWebViewAgent;
}

void VTMutableURLRequest::SetUserAgent(const QString &agent)
{
    // Capture the web view's own agent before the override changes it.
    defaultUserAgent();
    platform::UserDefaults::standardUserDefaults().registerDefaults(
        {{kRegisteredAgentKey, agent.isNull() ? PCUserAgent() : agent}});
}

void VTMutableURLRequest::ResetApplicationUserAgent()
{
    const QString own = defaultUserAgent();
    if (!own.isNull())
        platform::UserDefaults::standardUserDefaults().registerDefaults({{kRegisteredAgentKey, own}});
}

QString VTMutableURLRequest::registeredUserAgent()
{
    const QVariant value = platform::UserDefaults::standardUserDefaults().registeredDefaults().value(kRegisteredAgentKey);
    return value.isValid() ? value.toString() : QString();
}

void VTMutableURLRequest::setupUserAgentOverwrite()
{
    SetUserAgent(QString());
    gOverwrite = true;
}

void VTMutableURLRequest::unSetupUserAgentOverwrite()
{
    gOverwrite = false;
    ResetApplicationUserAgent();
}

bool VTMutableURLRequest::isUserAgentOverwrite()
{
    return gOverwrite;
}

void VTMutableURLRequest::setValue(const QString &value, const QString &field)
{
    if (gOverwrite)
        newSetValue(value, field);
    else
        plainSetValue(value, field);
}

void VTMutableURLRequest::newSetValue(const QString &value, const QString &field)
{
    if (field.toLower() == QLatin1String("user-agent"))
        plainSetValue(PCUserAgent(), field);
    else
        plainSetValue(value, field);
}

void VTMutableURLRequest::plainSetValue(const QString &value, const QString &field)
{
    // Qt matches raw header names without case, so "user-agent" replaces a
    // "User-Agent" set earlier instead of adding a second line.
    setRawHeader(field.toLatin1(), value.toUtf8());
}

QString VTMutableURLRequest::valueForHTTPHeaderField(const QString &field) const
{
    const QByteArray name = field.toLatin1();
    if (!hasRawHeader(name))
        return QString();
    return QString::fromUtf8(rawHeader(name));
}
