#include "forum/parsers/dravikBBSLink.h"

#include "foundation/IcuRegex.h"

dravikBBSLink::dravikBBSLink() = default;

dravikBBSLink::dravikBBSLink(const QVariantMap &coder) : BBSLink(coder) {}

dravikBBSLink::~dravikBBSLink() = default;

bool dravikBBSLink::canGetAnyPage() const
{
    return true;
}

QString dravikBBSLink::getPageLink(quint64 page) const
{
    if (mOldPageURL.isNull())
        return QString();
    const QString marker = QStringLiteral("-%1.shtml").arg(currentPage());
    // The marker is looked for as an expression (its dot matches any
    // character) and replaced literally.
    if (!IcuRegex(marker).hasMatch(mOldPageURL))
        return QString();
    return QString(mOldPageURL).replace(marker, QStringLiteral("-%1.shtml").arg(page));
}
