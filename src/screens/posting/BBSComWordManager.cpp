#include "screens/posting/BBSComWordManager.h"

#include "foundation/AtomicFile.h"
#include "foundation/PropertyList.h"
#include "platform/AppFolders.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCustomWordsFile = QStringLiteral("BBSCustomComwords.plist");
const QString kFixedWordsFile = QStringLiteral("BBSComwords.plist");

} // namespace

std::unique_ptr<BBSComWordManager> BBSComWordManager::initWithPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const std::optional<QVariant> root = PropertyList::readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap dictionary = root->toMap();
    const auto list = dictionary.constFind(QStringLiteral("list"));
    if (list == dictionary.constEnd())
        return nullptr;

    std::unique_ptr<BBSComWordManager> manager(new BBSComWordManager);
    manager->mResourcePath = path;
    for (const QVariant &element : list->toList()) {
        if (element.typeId() == QMetaType::QVariantMap)
            manager->mDataSource.append(BBSComWordPtr::create(element.toMap()));
    }
    const auto version = dictionary.constFind(QStringLiteral("version"));
    if (version != dictionary.constEnd())
        manager->mVersion = version->toString().isNull() ? QString(QLatin1String("")) : version->toString();
    return manager;
}

QString BBSComWordManager::fixedWordsPath()
{
    return platform::AppFolders::resource(kFixedWordsFile);
}

QString BBSComWordManager::customWordsPath()
{
    return QDir(platform::AppFolders::documents()).filePath(kCustomWordsFile);
}

bool BBSComWordManager::copyComWordsToDocumentsDirAtomically(bool replace)
{
    const QString target = customWordsPath();
    if (!replace && QFileInfo::exists(target))
        return true;
    QFile source(platform::AppFolders::resource(kCustomWordsFile));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    if (!platform::PrivateFile::makeFolder(QFileInfo(target).absolutePath()))
        return false;
    // Written beside the target and renamed over it: a reader never sees a
    // half-copied list.
    return AtomicFile::write(target, bytes);
}

std::unique_ptr<BBSComWordManager> BBSComWordManager::customWordManager()
{
    if (!copyComWordsToDocumentsDirAtomically(false))
        return nullptr;
    return initWithPath(customWordsPath());
}

void BBSComWordManager::addWord(const BBSComWordPtr &word)
{
    if (word)
        mDataSource.prepend(word);
}

bool BBSComWordManager::deleteWordAtIndex(qsizetype index)
{
    if (index < 0 || index >= mDataSource.size())
        return false;
    mDataSource.removeAt(index);
    return true;
}

bool BBSComWordManager::update() const
{
    return updateToFile(mResourcePath);
}

bool BBSComWordManager::updateToFile(const QString &path) const
{
    if (mVersion.isNull() || path.isEmpty())
        return false;
    QVariantList list;
    list.reserve(mDataSource.size());
    for (const BBSComWordPtr &word : mDataSource) {
        if (word)
            list.append(word->makeDictionary());
    }
    const QVariantMap root{
        {QStringLiteral("version"), mVersion},
        {QStringLiteral("list"), list},
    };
    return PropertyList::writeFile(path, root);
}
