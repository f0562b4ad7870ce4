#include "platform/AppFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace platform {
namespace {

// Sans-serif families whose Han glyphs take the mainland forms, best first
// (fonts-noto-cjk gives the first).
const char *const kSimplifiedChineseFamilies[] = {
    "Noto Sans CJK SC", "Source Han Sans SC",  "Source Han Sans CN",
    "Noto Sans SC",     "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",
};

} // namespace

QString AppFont::simplifiedChineseFamily()
{
    for (const char *name : kSimplifiedChineseFamilies) {
        const QString family = QString::fromLatin1(name);
        if (QFontDatabase::hasFamily(family))
            return family;
    }
    return QString();
}

void AppFont::preferSimplifiedChinese()
{
    const QString han = simplifiedChineseFamily();
    if (han.isEmpty())
        return;
    QFont font = QGuiApplication::font();
    // The family the system font resolves to: an alias ("Sans Serif") is
    // no family of the database, and the list would start at `han`.
    const QString primary = QFontInfo(font).family();
    if (primary == han)
        return;
    font.setFamilies({primary, han});
    QGuiApplication::setFont(font);
}

} // namespace platform
