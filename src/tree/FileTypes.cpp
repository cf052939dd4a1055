/*
 * Sorts files into categories by name and mode, and sums a kept tree's counted files by category
 * and by suffix. suffixOf puts the lower-case suffix into a buffer the caller owns. categorize
 * tries a fixed suffix table, then the execute bits, then the MIME database, and keeps each MIME
 * answer per suffix in the sorter. SumFileTypes runs one sorter over ForEachCountedFile. It adds
 * each file to its category, to the whole and to a tally per category and suffix, then orders the
 * tallies.
 */
#include "tree/FileTypes.h"

#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <sys/stat.h>

namespace {

using C = FileCategory;

// The common suffixes; what is not here is asked of the MIME database.
const std::unordered_map<std::string_view, FileCategory>& suffixTable()
{
    // Built once, on the first call. Its keys view string literals, which last for the whole
    // program. emplace keeps the first category given for a suffix, so a suffix listed twice goes
    // to the earlier list: "ts" is in both video and sourceCode, and it ends up as video.
    static const std::unordered_map<std::string_view, FileCategory> table = [] {
        std::unordered_map<std::string_view, FileCategory> t;
        auto add = [&t](C category, std::initializer_list<std::string_view> suffixes) {
            for (std::string_view s : suffixes)
                t.emplace(s, category);
        };
        add(C::images, {"jpg", "jpeg", "jpe", "png", "gif", "bmp", "tif", "tiff", "webp", "svg", "svgz", "ico", "icns",
                        "heic", "heif", "avif", "raw", "cr2", "cr3", "nef", "arw", "dng", "orf", "rw2", "psd", "xcf",
                        "kra", "exr", "hdr", "tga", "pcx", "ppm", "pgm", "pbm", "pnm", "xpm", "jxl", "jp2", "eps"});
        add(C::video, {"mp4", "m4v", "mkv", "webm", "avi", "mov", "wmv", "flv", "mpg", "mpeg", "m2ts", "mts", "ts",
                       "vob", "3gp", "ogv", "rm", "rmvb", "asf", "divx"});
        add(C::audio, {"mp3", "flac", "wav", "ogg", "oga", "opus", "m4a", "aac", "wma", "aiff", "aif", "ape", "alac",
                       "mid", "midi", "mka", "ac3", "dts", "amr", "au"});
        add(C::documents, {"pdf", "doc", "docx", "odt", "ott", "rtf", "txt", "md", "rst", "tex", "epub", "mobi", "djvu",
                           "xls", "xlsx", "ods", "csv", "tsv", "ppt", "pptx", "odp", "odg", "pages", "numbers", "key",
                           "html", "htm", "xhtml", "xml", "json", "yaml", "yml", "log", "ps", "chm", "info", "man",
                           "1", "org", "adoc"});
        add(C::archives, {"zip", "tar", "gz", "tgz", "bz2", "tbz", "tbz2", "xz", "txz", "lz", "lzma", "lz4", "zst",
                          "tzst", "7z", "rar", "cab", "arj", "z", "cpio", "ar", "deb", "rpm", "apk", "jar", "war",
                          "iso", "img", "dmg", "vhd", "vhdx", "vmdk", "vdi", "qcow", "qcow2", "squashfs", "snap",
                          "appimage", "flatpak", "wim", "udf", "bin", "cue", "nrg", "swm", "pak", "zpaq", "sqfs"});
        add(C::sourceCode, {"c", "h", "cc", "cpp", "cxx", "c++", "hh", "hpp", "hxx", "inl", "ipp", "m", "mm", "java",
                            "kt", "kts", "scala", "groovy", "gradle", "cs", "fs", "vb", "go", "rs", "swift", "py",
                            "pyi", "pyx", "rb", "pl", "pm", "php", "js", "mjs", "cjs", "jsx", "ts", "tsx", "vue",
                            "lua", "sh", "bash", "zsh", "fish", "ps1", "bat", "cmd", "awk", "sed", "sql", "r",
                            "jl", "hs", "ml", "mli", "ex", "exs", "erl", "hrl", "clj", "cljs", "el", "lisp", "scm",
                            "dart", "zig", "nim", "d", "f", "f90", "f95", "for", "asm", "s", "v", "vhdl",
                            "sv", "cmake", "mk", "mak", "make", "am", "in", "ac", "m4", "qml", "ui", "qrc", "pro",
                            "pri", "css", "scss", "sass", "less", "proto", "thrift", "y", "l", "patch",
                            "diff", "ipynb", "toml", "ini", "cfg", "conf"});
        add(C::programs, {"so", "a", "o", "ko", "dll", "exe", "lib", "dylib", "sys", "drv", "ocx", "msi", "com", "elf",
                          "pyc", "pyo", "class", "dex", "wasm", "node", "efi", "mui", "out", "run"});
        return t;
    }();
    return table;
}

// The tests run in order and the first match wins, and inherits() also matches subtypes. A
// "text/x-" type is therefore source code even when it inherits text/plain, because that test
// comes before the documents test. An invalid or default type gives others.
FileCategory fromMime(const QMimeType& mime)
{
    if (!mime.isValid() || mime.isDefault())
        return C::others;
    const QString name = mime.name();
    if (name.startsWith(QLatin1String("image/")))
        return C::images;
    if (name.startsWith(QLatin1String("video/")))
        return C::video;
    if (name.startsWith(QLatin1String("audio/")))
        return C::audio;
    for (const char* program : {"application/x-executable", "application/x-sharedlib", "application/x-object",
                                "application/x-msdownload", "application/vnd.microsoft.portable-executable",
                                "application/x-java", "application/x-mach-binary"})
        if (mime.inherits(QLatin1String(program)))
            return C::programs;
    for (const char* archive : {"application/zip", "application/x-tar", "application/gzip", "application/x-7z-compressed",
                                "application/vnd.rar", "application/x-bzip", "application/x-bzip2", "application/x-xz",
                                "application/zstd", "application/x-cd-image", "application/x-raw-disk-image",
                                "application/x-archive", "application/x-compressed-tar", "application/x-cpio"})
        if (mime.inherits(QLatin1String(archive)))
            return C::archives;
    if (name.startsWith(QLatin1String("text/x-")) || mime.inherits(QLatin1String("application/x-shellscript"))
        || mime.inherits(QLatin1String("application/x-perl")) || mime.inherits(QLatin1String("text/x-python")))
        return C::sourceCode;
    if (mime.inherits(QLatin1String("text/plain")) || mime.inherits(QLatin1String("application/pdf"))
        || name.startsWith(QLatin1String("application/vnd.oasis.opendocument"))
        || name.startsWith(QLatin1String("application/vnd.openxmlformats"))
        || name.startsWith(QLatin1String("application/vnd.ms-")) || name == QLatin1String("application/msword"))
        return C::documents;
    return C::others;
}

} // namespace

// These names are not translated; others, and any value outside the enum, fall through to
// "Others".
QString FileCategoryName(FileCategory category)
{
    switch (category) {
    case C::images: return QStringLiteral("Images");
    case C::video: return QStringLiteral("Video");
    case C::audio: return QStringLiteral("Audio");
    case C::documents: return QStringLiteral("Documents");
    case C::archives: return QStringLiteral("Archives and disk images");
    case C::sourceCode: return QStringLiteral("Source code");
    case C::programs: return QStringLiteral("Libraries and programs");
    case C::others: break;
    }
    return QStringLiteral("Others");
}

std::string_view FileTypeSorter::suffixOf(std::string_view name, std::string& buffer)
{
    // "libz.so.1.2": a shared library's version follows its suffix.
    const size_t so = name.rfind(".so.");
    // so > 0 leaves a name that begins with ".so." to the general rule. For "libz.so.1.2", ".so."
    // is found at 4 and "1.2" holds only digits and dots, so the suffix is "so".
    if (so != std::string_view::npos && so > 0 && name.find_first_not_of("0123456789.", so + 4) == std::string_view::npos)
        return "so";
    const size_t dot = name.rfind('.');
    // No dot, a leading dot (".bashrc") or a trailing dot ("a.") all give an empty suffix.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= name.size())
        return {};
    buffer.assign(name.substr(dot + 1));
    // Only ASCII letters are lowered; other bytes, UTF-8 included, stay as they are. The returned
    // view points into `buffer` and is valid until the buffer changes.
    for (char& c : buffer)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return buffer;
}

// The table wins over the mode, so an executable "run.sh" is still source code. A regular file
// with any execute bit and an unknown or empty suffix counts as a program. Mode 0, as when no mode
// is known, is not S_ISREG, so it never makes a program.
FileCategory FileTypeSorter::categorize(std::string_view suffix, uint16_t mode)
{
    if (!suffix.empty()) {
        const auto& table = suffixTable();
        const auto it = table.find(suffix);
        if (it != table.end())
            return it->second;
    }
    if (S_ISREG(mode) && (mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return C::programs;
    if (suffix.empty())
        return C::others;
    const std::string key(suffix);
    const auto known = m_guessed.find(key);
    if (known != m_guessed.end())
        return known->second;
    static const QMimeDatabase database; // QMimeDatabase may be used from any thread
    // The database is asked about a made-up name, "x." plus the suffix, matched by extension only.
    // The answer is kept in m_guessed, so each unknown suffix costs one lookup per sorter.
    const FileCategory category = fromMime(database.mimeTypeForFile(
        QStringLiteral("x.") + QString::fromUtf8(suffix.data(), qsizetype(suffix.size())), QMimeDatabase::MatchExtension));
    m_guessed.emplace(key, category);
    return category;
}

FileTypeTotals SumFileTypes(const KeptTree& tree, uint32_t folder)
{
    FileTypeTotals totals;
    FileTypeSorter sorter;
    struct Tally {
        FileCategory category;
        TypeSums sums;
    };
    // Per suffix; a file without a suffix takes the empty one of its category.
    std::unordered_map<std::string, Tally> suffixes;
    std::string buffer;
    std::string key;
    ForEachCountedFile(tree, folder, [&](uint32_t index, const KeptEntry& e, const std::string&) {
        const std::string_view suffix = FileTypeSorter::suffixOf(tree.name(index), buffer);
        // Without hasMode the mode is given as 0, so such a file is never a program by its execute
        // bits.
        const FileCategory category = sorter.categorize(suffix, e.is(KeptEntry::hasMode) ? e.mode : 0);
        // For a summed entry this is its stored allocated total; otherwise it is derived from the
        // actual size and the tree's cluster size.
        const uint64_t allocated = tree.allocated(e);
        auto addTo = [&](TypeSums& sums) {
            ++sums.files;
            // Saturating adds stop at the largest value instead of wrapping around.
            sums.actual = SaturatingAdd(sums.actual, e.actual);
            sums.allocated = SaturatingAdd(sums.allocated, allocated);
        };
        addTo(totals.categories[static_cast<size_t>(category)]);
        addTo(totals.all);
        // The key starts with one digit for the category, so one suffix used in two categories
        // gets two rows: an executable "a.xyz" gives "6xyz", a plain "b.xyz" gives "7xyz", and a
        // file with no suffix among others gives "7".
        key.assign(1, static_cast<char>('0' + static_cast<int>(category)));
        key += suffix;
        auto it = suffixes.find(key);
        if (it == suffixes.end())
            it = suffixes.emplace(key, Tally{category, {}}).first;
        addTo(it->second.sums);
    });
    totals.suffixes.reserve(suffixes.size());
    for (const auto& [k, tally] : suffixes)
        totals.suffixes.push_back({QByteArray(k.data() + 1, qsizetype(k.size() - 1)), tally.category, tally.sums});
    // Larger allocated first, then suffix bytes ascending, then category. This is a total order,
    // so the result does not depend on the hash map's iteration order.
    std::sort(totals.suffixes.begin(), totals.suffixes.end(), [](const SuffixSums& a, const SuffixSums& b) {
        if (a.sums.allocated != b.sums.allocated)
            return a.sums.allocated > b.sums.allocated;
        if (a.suffix != b.suffix)
            return a.suffix < b.suffix;
        return a.category < b.category;
    });
    return totals;
}
