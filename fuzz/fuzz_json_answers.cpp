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

const fuzz::Needs fuzz::needs{.rules = true};

namespace {

const QString kMessages = QStringLiteral(
    "http://www.dravik.example/api/msg?method=messagenew.selectunreadmessage&params.pageSize=20&params.pageNo=1");

// The JSON reader itself, which has no page address.
void readJson(const QByteArray &bytes, const QString &)
{
    Utility::ParserJSONString(QString::fromUtf8(bytes));
}

void readUploadAnswer(const QByteArray &bytes, const QString &url)
{
    if (auto parser = BBSHtmlParser::initWithHTMLData<dravikPostThreadParser>(bytes, url))
        parser->parserPostImageResult();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readAsPage(
        data, size,
        {
            {readJson, QString()},
            {fuzz::readListPage<dravkMsgBBSTopicParser>, kMessages},
            {fuzz::readListPage<dravikSysMsgTopicParser>, kMessages},
            {fuzz::readListPage<dravikTopicFocus>, QStringLiteral("http://www.dravik.example/api/focus")},
            {readUploadAnswer, QStringLiteral("http://upload.dravik.example/upload")},
        });
    return 0;
}
