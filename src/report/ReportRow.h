#pragma once

#include "format/NumberFormat.h"
#include "scan/ImageIndex.h"
#include "scan/index/UnreadFolders.h"

#include <QByteArray>
#include <QFile>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QVector>

#include <cstdint>
#include <ctime>

// Column indexes of the report.
enum ReportColumn : int {
    NameColumn = 0,
    ActualSizeColumn = 1,
    AllocatedSizeColumn = 2,
    EfficiencyColumn = 3,
    SliceColumn = 4,
    VersionColumn = 5,
    ModifiedColumn = 6,
    AttributesColumn = 7,
    ReportColumnCount = 8,
};

// What a report row stands for. A real folder that happens to be called
// "(Files)" is still a folder.
enum class RowKind : quint8 {
    folder,
    file,
    files,     // the folder's own files summed into one "(Files)" row
    freeSpace, // the drive's free space, "(Free Space)"
};

// What few rows have, kept apart from the row so that a folder of many
// entries does not carry room for it in every row.
struct ReportRowExtra : QSharedData {
    QString version;              // the product version of a file, when asked for
    UnreadFolders unread;         // what of a folder's subtree could not be read
    bool wideSums = false;        // the sums below are the row's: they do not fit the row's own
    long double actualBytes = 0;
    long double allocatedBytes = 0;
    uint64_t excludedInside = 0;  // entries left out anywhere in a folder's subtree
};

// One entry of the report, as numbers: its texts are made from them when they
// are shown or written (ReportRowText), for the unit the rows were made with.
// Sorting and charts read the numbers; the "shown" ones are rounded as the texts
// show them, so that rows whose texts read alike compare alike.
struct ReportRow {
    // Kept small: a folder of many entries holds one row per entry. The byte
    // sums of an entry are whole 64-bit numbers (the walk's sums saturate
    // there); a summary row's sums that do not fit are kept in the extra part.
    QByteArray rawName;            // the name's bytes as listed: opened, drilled into, saved
    int64_t shownActual = 0;       // sizes in whole display units, as the texts show them
    int64_t shownAllocated = 0;
    double slice = 0;              // share of the allocated total, percent
    int64_t modified = 0;          // seconds since the epoch
    uint64_t inode = 0;            // the entry's st_ino as listed, to tell it from one put in its place; 0: not known
    int32_t efficiency = 100;      // percent
    uint16_t mode = 0;             // st_mode (type and permission bits)
    RowKind kind = RowKind::folder;
    bool hasSlice : 1 = false;     // the free space takes no slice
    bool hasModified : 1 = false;  // false for the summary rows and where the source knows no time
    bool hasMode : 1 = false;      // false for the summary rows and where the source knows no mode
    bool excluded : 1 = false;     // left out of the scan: no sizes, efficiency nor slice, "Excluded"

    // The caption shown: rawName decoded for display, made when asked for.
    QString name() const { return QFile::decodeName(rawName); }
    bool isFile() const { return kind == RowKind::file; }
    bool isSummary() const { return kind == RowKind::files || kind == RowKind::freeSpace; }
    int imageIndex() const { return kind == RowKind::file ? DocumentImage : ClosedFolderImage; }
    // The slice in tenths of a percent, as its text shows it.
    int64_t shownSliceTenths() const { return RoundedNumber(slice, 1); }

    // The exact byte sums.
    long double actualBytes() const { return wide() ? m_extra->actualBytes : static_cast<long double>(m_actual); }
    long double allocatedBytes() const
    {
        return wide() ? m_extra->allocatedBytes : static_cast<long double>(m_allocated);
    }
    // The exact byte sums as whole numbers; false for the few summary rows whose
    // sums do not fit them.
    bool wholeBytes(uint64_t& actual, uint64_t& allocated) const
    {
        if (wide())
            return false;
        actual = m_actual;
        allocated = m_allocated;
        return true;
    }
    void setBytes(uint64_t actual, uint64_t allocated)
    {
        m_actual = actual;
        m_allocated = allocated;
        if (wide())
            m_extra->wideSums = false;
    }
    // Sums of any size: those that are not whole 64-bit numbers go to the extra part.
    void setBytes(long double actual, long double allocated)
    {
        if (fits(actual) && fits(allocated)) {
            setBytes(static_cast<uint64_t>(actual), static_cast<uint64_t>(allocated));
            return;
        }
        ReportRowExtra& e = extra();
        e.wideSums = true;
        e.actualBytes = actual;
        e.allocatedBytes = allocated;
    }

    // The product version of a file, when asked for; empty otherwise.
    const QString& version() const { return m_extra ? m_extra->version : noVersion(); }
    void setVersion(const QString& version)
    {
        if (!version.isEmpty() || m_extra)
            extra().version = version;
    }
    // Entries left out anywhere in a folder's subtree (the folder's own row
    // counts apart, as `excluded`).
    uint64_t excludedInside() const { return m_extra ? m_extra->excludedInside : 0; }
    void setExcludedInside(uint64_t count)
    {
        if (count > 0 || m_extra)
            extra().excludedInside = count;
    }
    // What of a folder's subtree could not be read.
    const UnreadFolders& unread() const { return m_extra ? m_extra->unread : noUnread(); }
    void setUnread(UnreadFolders unread)
    {
        if (!unread.empty() || m_extra)
            extra().unread = std::move(unread);
    }

private:
    static bool fits(long double bytes)
    {
        return bytes >= 0 && bytes < 18446744073709551616.0L && bytes == static_cast<long double>(static_cast<uint64_t>(bytes));
    }
    bool wide() const { return m_extra && m_extra->wideSums; }
    ReportRowExtra& extra()
    {
        if (!m_extra)
            m_extra = new ReportRowExtra;
        return *m_extra;
    }
    static const QString& noVersion()
    {
        static const QString none;
        return none;
    }
    static const UnreadFolders& noUnread()
    {
        static const UnreadFolders none;
        return none;
    }

    uint64_t m_actual = 0;
    uint64_t m_allocated = 0;
    QSharedDataPointer<ReportRowExtra> m_extra; // null: no version, nothing unread, sums that fit
};
Q_DECLARE_TYPEINFO(ReportRow, Q_RELOCATABLE_TYPE);

using ReportRows = QVector<ReportRow>;

inline const QString FilesRowName = QStringLiteral("(Files)");
// What the Actual Size column says of an entry left out of the scan.
inline constexpr char ExcludedText[] = "Excluded";
inline const QString FreeSpaceRowName = QStringLiteral("(Free Space)");
