/*
 * Lists and orders the folder names the tree shows under a folder. ListSubfolders reads the
 * directory with readdir64 and reports each folder to the callback in directory order. It then
 * sorts the names with SortFolderNames, which orders them by collation key and breaks ties by raw
 * bytes. CaseInsensitive builds the collator that this ordering expects.
 */
#include "navigation/Subfolders.h"


#include <QCollator>
#include <QCollatorSortKey>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <vector>

QVector<QByteArray> ListSubfolders(const QByteArray& path, const QCollator& collator,
                                  const std::function<void(const QByteArray& name)>& found)
{
    QVector<QByteArray> names;
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return names;
    const int fd = ::dirfd(dir);
    while (const struct dirent64* entry = ::readdir64(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        bool folder = entry->d_type == DT_DIR;
        // When d_type is unknown, fstatat on the open directory decides without following links,
        // so a symbolic link to a folder is not counted.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (!folder)
            continue;
        const QByteArray raw(name);
        if (found)
            found(raw);
        names.push_back(raw);
    }
    ::closedir(dir);
    SortFolderNames(names, collator);
    return names;
}

void SortFolderNames(QVector<QByteArray>& names, const QCollator& collator)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(names.size()));
    for (const QByteArray& name : names)
        keys.push_back(collator.sortKey(QFile::decodeName(name)));
    std::vector<size_t> order(keys.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorting indices means each name's key is computed only once. Equal keys, such as "a" and "A"
    // under a case-insensitive collator, fall back to byte order, so "A" comes first.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : names[qsizetype(a)] < names[qsizetype(b)];
    });
    QVector<QByteArray> sorted;
    sorted.reserve(names.size());
    for (size_t i : order)
        sorted.push_back(names[qsizetype(i)]);
    names = std::move(sorted);
}

QCollator CaseInsensitive(const QCollator& collator)
{
    QCollator copy(collator.locale());
    copy.setCaseSensitivity(Qt::CaseInsensitive);
    copy.setNumericMode(collator.numericMode());
    copy.setIgnorePunctuation(collator.ignorePunctuation());
    return copy;
}
