/*
 * Builds the text of one report cell and rounds a row's sizes to a display unit. ReportRowText
 * returns the name and version as they are and sends every other column through
 * AppendReportRowText, so the list and a saved report share one formatting. Size texts and
 * RoundReportRowSizes both take the whole-byte counts when wholeBytes supplies them, and otherwise
 * the row's byte accessors.
 */
#include "report/RowText.h"

#include "format/AttributeLetters.h"
#include "scan/FolderScan.h"
#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "format/NumberFormat.h"

void AppendReportRowText(std::string& out, const ReportRow& row, int column, const DisplayUnit& unit,
                         const LocaleFormat& format, ModifiedWriter* modified)
{
    // This check covers every column numbered from ActualSizeColumn to SliceColumn; only
    // ActualSizeColumn gets the marker, and the others in that range stay empty.
    if (row.excluded && column >= ActualSizeColumn && column <= SliceColumn) {
        if (column == ActualSizeColumn)
            out += ExcludedText;
        return;
    }
    switch (column) {
    case NameColumn:
        // The raw bytes go out undecoded, unlike ReportRowText, which returns row.name().
        out.append(row.rawName.constData(), static_cast<size_t>(row.rawName.size()));
        break;
    case ActualSizeColumn:
    case AllocatedSizeColumn: {
        const bool allocated = column == AllocatedSizeColumn;
        uint64_t actualBytes = 0, allocatedBytes = 0;
        // wholeBytes fills both counts when it returns true; otherwise the accessors supply the
        // sizes.
        if (row.wholeBytes(actualBytes, allocatedBytes))
            AppendSizeText(out, allocated ? allocatedBytes : actualBytes, unit, format);
        else
            AppendSizeText(out, allocated ? row.allocatedBytes() : row.actualBytes(), unit, format);
        break;
    }
    case EfficiencyColumn:
        AppendNumberText(out, row.efficiency, 0, format);
        out += '%';
        break;
    case SliceColumn:
        if (row.hasSlice) {
            AppendNumberText(out, row.slice, 1, format);
            out += '%';
        }
        break;
    case VersionColumn:
        AppendUtf8(out, row.version());
        break;
    case ModifiedColumn:
        // A caller's writer takes precedence over locale formatting; a row without a time leaves
        // the cell empty.
        if (row.hasModified && modified)
            modified->append(out, static_cast<time_t>(row.modified));
        else if (row.hasModified)
            AppendModified(out, static_cast<time_t>(row.modified), format);
        break;
    case AttributesColumn:
        if (row.hasMode) {
            char letters[8];
            // WriteAttributeLetters returns the end of what it wrote, so the difference is the
            // letter count; the flag says whether the name starts with a dot.
            out.append(letters, WriteAttributeLetters(letters, row.mode, row.rawName.startsWith('.')) - letters);
        }
        break;
    default:
        break;
    }
}

QString ReportRowText(const ReportRow& row, int column, const DisplayUnit& unit, const LocaleFormat& format)
{
    switch (column) {
    case NameColumn:
        return row.name();
    case VersionColumn:
        return row.version();
    default: {
        std::string text;
        AppendReportRowText(text, row, column, unit, format);
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    }
}

void RoundReportRowSizes(ReportRow& row, const DisplayUnit& unit)
{
    uint64_t actual = 0, allocated = 0;
    if (row.wholeBytes(actual, allocated)) {
        row.shownActual = RoundedUnits(actual, unit.divisor);
        row.shownAllocated = RoundedUnits(allocated, unit.divisor);
    } else {
        row.shownActual = RoundedUnits(row.actualBytes(), unit.divisor);
        row.shownAllocated = RoundedUnits(row.allocatedBytes(), unit.divisor);
    }
}
