#pragma once

#include <QString>

#include <memory>

class BBSVideoLookup;

// Video-id helpers of the first video site, on their own (the parser base
// has its own copies, which subclasses may replace).
class VedioAPI
{
public:
    VedioAPI() = delete;

    // The id in a player address ("sid/<id>/" or "id_<id>.html"); null when
    // there is none.
    static QString UK_VideoIDSFromURL(const QString &address);
    // The M3U8 play list of a video on the site's player host.
    static QString UK_GetRealM3U8URL(const QString &videoId);
    static QString UK_GetRealM3U8URLFromURL(const QString &address);
    // A session id: the time in milliseconds followed by a random number.
    static QString UK_GETSID();
    // Asks the site's play-list interface about a video and logs the answer;
    // gives nothing back. The look-up goes through `lookup` (the shared one
    // when null): its hosts and time-out.
    static void UK_GetPlayListFromVideoIDS(const QString &videoId,
                                           const std::shared_ptr<BBSVideoLookup> &lookup = nullptr);
};
