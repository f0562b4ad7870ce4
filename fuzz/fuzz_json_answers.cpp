// The service's JSON answers: the reader's messages, the focus list, the
// picture upload, and the JSON reader itself.
#include "FuzzSupport.h"

#include "forum/model/BBSItem.h"
#include "forum/model/BBSLink.h"
#include "forum/parsers/dravikPostThreadParser.h"
#include "forum/parsers/dravikSysMsgTopicParser.h"
#include "forum/parsers/dravikTopicFocus.h"
#include "forum/parsers/dravkMsgBBSTopicParser.h"
#include "foundation/Utility.h"

namespace {

const QString kMessages = QStringLiteral(
    "http://www.dravik.example/api/msg?method=messagenew.selectunreadmessage&params.pageSize=20&params.pageNo=1");

template <class P>
void list(const QByteArray &bytes, const QString &url)
{
    auto parser = BBSHtmlParser::initWithGBKData<P>(bytes, url);
    if (!parser)
        return;
    parser->getAllItems();
    parser->getLinkInfo();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::start();
    fuzz::rules();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const int which = fuzz::pick(data, size, 5);
    const QByteArray bytes = fuzz::bytes(data, size);
    switch (which) {
    case 0:
        Utility::ParserJSONString(QString::fromUtf8(bytes));
        break;
    case 1:
        list<dravkMsgBBSTopicParser>(bytes, kMessages);
        break;
    case 2:
        list<dravikSysMsgTopicParser>(bytes, kMessages);
        break;
    case 3:
        list<dravikTopicFocus>(bytes, QStringLiteral("http://www.dravik.example/api/focus"));
        break;
    default: {
        auto parser = BBSHtmlParser::initWithHTMLData<dravikPostThreadParser>(
            bytes, QStringLiteral("http://upload.dravik.example/upload"));
        if (parser)
            parser->parserPostImageResult();
        break;
    }
    }
    return 0;
}
