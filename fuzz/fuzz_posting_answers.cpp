// The service's answers to a new thread, a reply, a report and a picture
// upload, as the posting delegates read them.
#include "FuzzSupport.h"

#include "forum/parsers/dravikPostThreadParser.h"
#include "screens/posting/dravikPostingRequests.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    fuzz::rules();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int which = fuzz::pick(data, size, 4);
    const QByteArray bytes = fuzz::bytes(data, size);
    qint32 status = 0;
    QString message;
    switch (which) {
    case 0:
        message = dravikPostingRequests::composeResult(bytes, &status);
        break;
    case 1: {
        bool activate = false;
        message = dravikPostingRequests::replyResult(bytes, &status, &activate);
        break;
    }
    case 2:
        message = dravikPostingRequests::reportResult(bytes, &status);
        break;
    default:
        // What uploadResult() reads of the upload's answer.
        if (auto parser = dravikPostThreadParser::initWithGBKData<dravikPostThreadParser>(bytes))
            message = parser->parserPostImageResult();
        dravikPostingRequests::answerText(bytes);
        break;
    }
    dravikPostingRequests::saysSuccess(message);
    return 0;
}
