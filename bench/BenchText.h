#pragma once

// Text the benchmarks build their generated pages from.

#include <QByteArray>
#include <QString>

#include <unicode/ucnv.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// `characters` common Chinese characters from a fixed pseudo-random
// sequence, with commas and sentence breaks as a post would have them.
inline QString chineseText(unsigned &seed, int characters)
{
    static const QString common = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产"
        "种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业"
        "本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利"
        "比或但质气第向道命此变条只没结解问意建月公无系军很情者最立代想已通并提直题党程展五果料象员革位入常文");
    QString text;
    text.reserve(characters + characters / 20);
    for (int i = 0; i < characters; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += common.at(int((seed >> 16) % unsigned(common.size())));
        if (i % 37 == 36)
            text += QStringLiteral("，");
        if (i % 151 == 150)
            text += QStringLiteral("。<br>");
    }
    return text;
}

// The text in GBK, as the service serves its pages; aborts when it can't.
inline QByteArray toGbk(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open("GBK", &status);
    QByteArray out(text.size() * 2 + 16, Qt::Uninitialized);
    const int32_t length = ucnv_fromUChars(converter, out.data(), int32_t(out.size()),
                                           reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()),
                                           &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        std::fprintf(stderr, "cannot make the GBK page: %s\n", u_errorName(status));
        std::abort();
    }
    out.truncate(length);
    return out;
}

} // namespace bench
