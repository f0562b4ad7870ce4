// A rule of the rule file (its text arrives with the maker's refresh),
// applied to a page: the rule text before the first NUL byte, the page
// after it.
#include "FuzzSupport.h"

#include "forum/html/HTMLParser.h"
#include "forum/rules/BBSNode.h"
#include "forum/rules/BBSParserCenter.h"
#include "forum/rules/BBSRuleValue.h"

const fuzz::Needs fuzz::needs{};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const qsizetype cut = bytes.indexOf('\0');
    const QString rule = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QByteArray page = cut < 0 ? QByteArray("<html><body><div class=\"a\" id=\"x\">1 <a href=\"/p-2.shtml\">"
                                                 "二</a></div><div>3</div></body></html>")
                                    : bytes.mid(cut + 1);
    // Without the shared cache, which keeps every text it is given.
    const std::shared_ptr<const BBSNode> node = BBSNode::parse(rule);
    if (!node)
        return 0;
    const HTMLParser html = HTMLParser::initWithHTMLData(page);
    const HTMLNode body = html.body();
    const BBSRuleValue value = BBSParserCenter::parserScope(
        node.get(), body, body, QStringLiteral("http://bbs.dravik.example/post-free-1-1.shtml"));
    value.text();
    value.texts();
    return 0;
}
