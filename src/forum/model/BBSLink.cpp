/*
 * Holds the paging links of one page and converts them to and from a coder map. Page numbers pass
 * through one clamp, both from the setters and from an archive, so a stored copy is held to the
 * same range as a parsed page. The base class cannot address a page by number; a subclass that can
 * overrides both virtual methods together.
 */
#include "forum/model/BBSLink.h"

#include "forum/model/BBSCoder.h"

#include <algorithm>

namespace {
const QString kCurrentPage = QStringLiteral("currentPage");
const QString kTotalPage = QStringLiteral("totalPage");
const QString kNextPageLink = QStringLiteral("nextPageLink");
const QString kPrevPageLink = QStringLiteral("prevPageLink");
const QString kFirstPageLink = QStringLiteral("firstPageLink");
const QString kLastPageLink = QStringLiteral("lastPageLink");
const QString kAllPageLinks = QStringLiteral("allPageLinks");
} // namespace

BBSLink::BBSLink() = default;

BBSLink::BBSLink(const QVariantMap &coder)
    : mCurrentPage(boundedPage(BBSCoder::decodeInt32(coder, kCurrentPage)))
    , mTotalPage(boundedPage(BBSCoder::decodeInt32(coder, kTotalPage)))
    , mNextPageLink(BBSCoder::decodeText(coder, kNextPageLink))
    , mPrevPageLink(BBSCoder::decodeText(coder, kPrevPageLink))
    , mFirstPageLink(BBSCoder::decodeText(coder, kFirstPageLink))
    , mLastPageLink(BBSCoder::decodeText(coder, kLastPageLink))
    , mAllPageLinks(BBSCoder::unarchiveList<BBSBase>(coder.value(kAllPageLinks)))
{
}

BBSLink::~BBSLink() = default;

// Takes 64 bits so that a large claim is clamped before it is narrowed: 250000 becomes 100000 and
// -3 becomes 0.
qint32 BBSLink::boundedPage(qint64 claimed)
{
    return qint32(std::clamp<qint64>(claimed, 0, kMaxPages));
}

bool BBSLink::canGetAnyPage() const
{
    return false;
}

QString BBSLink::getPageLink(quint64 page) const
{
    Q_UNUSED(page);
    return {};
}

void BBSLink::encodeWithCoder(QVariantMap &coder) const
{
    using namespace BBSCoder;
    encodeInt32(coder, kCurrentPage, mCurrentPage);
    encodeInt32(coder, kTotalPage, mTotalPage);
    encodeText(coder, kNextPageLink, mNextPageLink);
    encodeText(coder, kPrevPageLink, mPrevPageLink);
    encodeText(coder, kFirstPageLink, mFirstPageLink);
    encodeText(coder, kLastPageLink, mLastPageLink);
    // The entries are read back as BBSBase, so the constructor and this line must agree on the key
    // and the element type.
    coder.insert(kAllPageLinks, archiveList(mAllPageLinks));
}

// Two links with the same pages and addresses are still different.
bool BBSLink::isEqual(const QObject *other) const
{
    return other == this;
}
