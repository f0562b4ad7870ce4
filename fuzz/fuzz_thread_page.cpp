// A thread page from the service, read the way the thread screen reads it.
#include "FuzzSupport.h"

#include "forum/model/BBSLink.h"
#include "forum/model/BBSPost.h"
#include "forum/parsers/dravikContentParser.h"
#include "forum/rules/BBSParserCenter.h"

const fuzz::Needs fuzz::needs{.rules = true};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const bool withRules = fuzz::pick(data, size, 2) == 0;
    fuzz::readPage<dravikContentParser>(
        fuzz::bytes(data, size), QStringLiteral("http://bbs.dravik.example/post-free-1001-2.shtml"),
        [withRules](dravikContentParser &parser) {
            static BBSParserCenter none(false);
            parser.setParserCenter(withRules ? fuzz::rules() : &none);
            parser.setLoadImage(true);
            parser.getLinkInfo();
            quint64 views = 0;
            quint64 replies = 0;
            parser.getPostsTitleAndPostsReplyInfo(&views, &replies);
            // The floors in runs, as the reader takes a long page: the runs
            // are the answer's first floors, in order.
            QList<BBSPostPtr> ahead;
            const auto posts = parser.getAllPostAhead(2, [&ahead](const QList<BBSPostPtr> &floors) {
                if (floors.size() < 2)
                    __builtin_trap();
                ahead += floors;
            });
            if (!ahead.isEmpty() && (!posts || posts->size() < ahead.size() || posts->mid(0, ahead.size()) != ahead))
                __builtin_trap();
            parser.getOwner();
            parser.getReplyURL();
            parser.getReplyParams();
        });
    return 0;
}
