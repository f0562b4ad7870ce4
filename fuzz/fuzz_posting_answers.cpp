// The service's answers to a new thread, a reply, a report and a picture
// upload, as the posting delegates read them.
#include "FuzzSupport.h"

#include "forum/parsers/dravikPostThreadParser.h"
#include "screens/posting/dravikPostingRequests.h"

const fuzz::Needs fuzz::needs{.rules = true};

namespace {

QString compose(const QByteArray &bytes)
{
    qint32 status = 0;
    return dravikPostingRequests::composeResult(bytes, &status);
}

QString reply(const QByteArray &bytes)
{
    qint32 status = 0;
    bool activate = false;
    return dravikPostingRequests::replyResult(bytes, &status, &activate);
}

QString report(const QByteArray &bytes)
{
    qint32 status = 0;
    return dravikPostingRequests::reportResult(bytes, &status);
}

// What uploadResult() reads of the upload's answer.
QString upload(const QByteArray &bytes)
{
    QString message;
    if (auto parser = dravikPostThreadParser::initWithGBKData<dravikPostThreadParser>(bytes))
        message = parser->parserPostImageResult();
    dravikPostingRequests::answerText(bytes);
    return message;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    dravikPostingRequests::saysSuccess(fuzz::dispatch<QString>(data, size, {compose, reply, report, upload}));
    return 0;
}
