#pragma once

#include "forum/parsers/BBSPostThreadParser.h"

#include <QVariant>

// The upload service's answer to a picture upload: a JSON text as the page's
// body, {"error": …, "result": …, "data": {"photo": [{"mediumurl", "bigurl",
// "url"}]}}.
class dravikPostThreadParser : public BBSPostThreadParser
{
public:
    dravikPostThreadParser();
    ~dravikPostThreadParser() override;

    // The uploaded picture's address: the first photo's medium address, else
    // its big one, else its plain one (a JSON null counts as none); null
    // when the answer names no picture. Also keeps "error" and "result".
    QString parserPostImageResult();

    // The answer's "error" and "result" values as they came (invalid when
    // the key is missing).
    QVariant mError() const { return mErrorValue; }
    QVariant mResutl() const { return mResultValue; }

private:
    QVariant mErrorValue;
    QVariant mResultValue;
};
