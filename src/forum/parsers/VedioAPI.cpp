/*
 * Turns a player page address into a video id and builds the addresses under which the site's
 * player and play-list interface know that id. The functions are static and keep no state between
 * calls; the host names come from BBSVideoLookup. An id that is not found travels on as a null
 * string, so a caller can chain the steps and test once at the end.
 */
#include "forum/parsers/VedioAPI.h"

#include "forum/parsers/BBSVideoLookup.h"
#include "foundation/IcuRegex.h"
#include "foundation/Utility.h"
#include "foundation/VariantDescription.h"
#include "platform/Clock.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QUrl>

QString VedioAPI::UK_VideoIDSFromURL(const QString &address)
{
    if (address.isNull())
        return QString();
    // \S+ is greedy, so the sid form runs to the last slash it can reach: "sid/12/v.swf" gives
    // "12", but "sid/12/a/b" gives "12/a".
    static const IcuRegex idForm(QStringLiteral("sid/(\\S+)/|id_(\\S+).html"));
    const IcuRegex::Match match = idForm.match(address);
    if (!match.hasMatch())
        return QString();
    const QString first = match.captured(1);
    return first.isNull() ? match.captured(2) : first;
}

QString VedioAPI::UK_GetRealM3U8URL(const QString &videoId)
{
    if (videoId.isNull())
        return QString();
    // Both values go into one arg() call, so a "%1" inside an id is not taken for a place marker.
    return QStringLiteral("http://%1/player/getRealM3U8/vid/%2/type/video.m3u8")
        .arg(BBSVideoLookup::shared()->sites().firstPlayerHost, videoId);
}

QString VedioAPI::UK_GetRealM3U8URLFromURL(const QString &address)
{
    const QString id = UK_VideoIDSFromURL(address);
    return id.isNull() ? QString() : UK_GetRealM3U8URL(id);
}

QString VedioAPI::UK_GETSID()
{
    // The remainder is 0 to 998, so the suffix is 1000 to 1998 and has four digits every time.
    const quint32 random = 1000 + QRandomGenerator::global()->generate() % 999u;
    return QString::number(platform::Clock::nowMSecs()) + QString::number(random);
}

void VedioAPI::UK_GetPlayListFromVideoIDS(const QString &videoId,
                                          const std::shared_ptr<BBSVideoLookup> &lookup)
{
    if (videoId.isEmpty())
        return;
    const std::shared_ptr<BBSVideoLookup> sites = lookup ? lookup : BBSVideoLookup::shared();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(sites->sites().firstApiHost);
    url.setPath(QStringLiteral("/player/getPlayList/VideoIDS/") + videoId);
    const QByteArray body = sites->fetch(url);
    // An empty body skips the JSON step; the null variant then reads as an empty map below.
    const QVariant answer = body.isEmpty() ? QVariant() : Utility::ParserJSONString(QString::fromUtf8(body));
    qDebug().noquote() << variantDescription(answer);
    const QVariantMap data = answer.toMap().value(QStringLiteral("_data")).toMap();
    QStringList fields;
    for (const char *key : {"title", "videoid", "vidEncoded", "key1", "key2"})
        fields << data.value(QString::fromLatin1(key)).toString();
    // The play list's own fields are read but not used.
    Q_UNUSED(fields);
}
