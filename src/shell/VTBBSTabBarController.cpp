#include "shell/VTBBSTabBarController.h"

#include "forum/model/Settings.h"
#include "platform/ui/TabBarItem.h"
#include "shell/ShellImages.h"

#include <QStringList>

namespace {

struct KeywordRow
{
    QStringList keywords;
    const char *baseName;
};

// Tested in this order; the first row with a word in the title wins.
const QList<KeywordRow> &keywordTable()
{
    static const QList<KeywordRow> table{
        {{QStringLiteral("热帖"), QStringLiteral("头条"), QStringLiteral("主页"), QStringLiteral("排行榜")},
         "tab_site_hot"},
        {{QStringLiteral("聚焦"), QStringLiteral("测评"), QStringLiteral("评测"), QStringLiteral("联盟"),
          QStringLiteral("青岚"), QStringLiteral("栖枫")},
         "tab_bbs_site"},
        {{QStringLiteral("书签")}, "tab_site_mark"},
        {{QStringLiteral("设置")}, "tab_bbs_setting"},
        {{QStringLiteral("版块"), QStringLiteral("分类")}, "tab_site_topic"},
        {{QStringLiteral("搜索")}, "tab_bbs_search"},
        {{QStringLiteral("图")}, "tab_bbs_photo"},
    };
    return table;
}

} // namespace

VTBBSTabBarController::VTBBSTabBarController(QObject *parent) : VTBaseTabBarController(parent)
{
}

QString VTBBSTabBarController::tabImageBaseName(const QString &title)
{
    if (title.isEmpty())
        return QString();
    for (const KeywordRow &row : keywordTable()) {
        for (const QString &word : row.keywords) {
            if (title.contains(word))
                return QString::fromLatin1(row.baseName);
        }
    }
    return QString();
}

QString VTBBSTabBarController::tabImageName(const QString &title, bool night, bool selected)
{
    const QString base = tabImageBaseName(title);
    if (base.isNull())
        return QString();
    return base + (night ? QStringLiteral("_nt") : QString()) + (selected ? QStringLiteral("_s") : QString())
           + QStringLiteral(".png");
}

QPixmap VTBBSTabBarController::tabBarItem(platform::TabBarItem *item, int index, bool selected)
{
    Q_UNUSED(index);
    if (!item)
        return QPixmap();
    const QString name = tabImageName(item->title(), Settings::defaultSetting()->night(), selected);
    return name.isNull() ? QPixmap() : ShellImages::imageNamed(name);
}
