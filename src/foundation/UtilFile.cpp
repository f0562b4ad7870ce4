/*
 * Measures files and folder trees in bytes with lstat(), so a link counts with its own size. Two
 * of the folder sums share sumBelow(), a Qt directory walk that takes the size function for one
 * item as a parameter; the third recurses by itself with opendir() and readdir(). None of them
 * counts the folder at the top, only what lies below it.
 */
#include "foundation/UtilFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

constexpr std::size_t kMaxPath = 2048;

qint64 ownSize(const QString &path)
{
    struct stat st;
    if (lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_size);
}

template<typename Size>
qint64 sumBelow(const QString &path, Size size)
{
    if (!QFileInfo::exists(path))
        return 0;
    qint64 total = 0;
    // Without FollowSymlinks the walk doesn't enter linked folders, so a loop of links can't make
    // it endless.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        total += size(it.next());
    return total;
}

} // namespace

qint64 UtilFile::fileSizeAtPath1(const QString &path)
{
    // exists() looks through a link at its target, so a dangling link needs the second test to
    // count.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return 0;
    return ownSize(path);
}

qint64 UtilFile::fileSizeAtPath2(const QString &path)
{
    return ownSize(path);
}

qint64 UtilFile::folderSizeAtPath1(const QString &path)
{
    return sumBelow(path, &UtilFile::fileSizeAtPath1);
}

qint64 UtilFile::folderSizeAtPath2(const QString &path)
{
    return sumBelow(path, &UtilFile::fileSizeAtPath2);
}

qint64 UtilFile::_folderSizeAtPath(const char *path)
{
    if (!path)
        return 0;
    DIR *dir = opendir(path);
    if (!dir)
        return 0;
    std::string base(path);
    if (base.empty() || base.back() != '/')
        base += '/';
    qint64 total = 0;
    while (const dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const std::string child = base + entry->d_name;
        if (child.size() >= kMaxPath)
            continue;
        struct stat st;
        if (lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) {
            total += qint64(st.st_size);
        } else if (S_ISDIR(st.st_mode)) {
            // The recursive call adds only the content, so the folder's own size is added here.
            total += qint64(st.st_size);
            total += _folderSizeAtPath(child.c_str());
        }
    }
    closedir(dir);
    return total;
}

qint64 UtilFile::folderSizeAtPath3(const QString &path)
{
    return _folderSizeAtPath(path.toUtf8().constData());
}
