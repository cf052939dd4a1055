#include "report/CsvWriter.h"

#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "format/NumberFormat.h"

#include "report/FileBytes.h"
#include "report/RowText.h"
#include "scan/walk/TwoThreads.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>

namespace {

// Rows per block of the file, and the room a block of them usually takes.
constexpr qsizetype blockRows = 512;
constexpr size_t blockBytes = 64 * 1024;
// From this many rows on, two threads make the blocks.
constexpr qsizetype parallelRows = 8 * blockRows;

// Doubles every double quote of out from `start` on, so that the field's
// text stays one field.
void doubleQuotesFrom(std::string& out, size_t start)
{
    const size_t first = out.find('"', start);
    if (first == std::string::npos) // the usual case
        return;
    const std::string text = out.substr(first);
    out.resize(first);
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
}

// The columns whose texts may hold a double quote, as bits: not the numbers
// and attribute letters, unless the locale's separators or the unit hold one.
unsigned columnsThatMayHoldQuotes(const DisplayUnit& unit, const LocaleFormat& format)
{
    const bool separators = format.thousandsSeparatorUtf8.contains('"') || format.decimalSeparatorUtf8.contains('"');
    unsigned columns = 1u << NameColumn | 1u << VersionColumn | 1u << ModifiedColumn;
    if (separators || unit.suffix.contains(QLatin1Char('"')))
        columns |= 1u << ActualSizeColumn | 1u << AllocatedSizeColumn;
    if (separators)
        columns |= 1u << EfficiencyColumn | 1u << SliceColumn;
    return columns;
}

// Appends the row's line: every text goes straight into the block as bytes.
void appendLine(std::string& out, const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format,
                unsigned quotedColumns, ModifiedWriter* modified = nullptr)
{
    out.push_back('"');
    for (int column = NameColumn; column < ReportColumnCount; ++column) {
        if (column != NameColumn) {
            out.push_back('"');
            out.push_back(',');
            out.push_back('"');
        }
        const size_t start = out.size();
        AppendReportRowText(out, row, column, unit, format, modified);
        if (quotedColumns & 1u << column)
            doubleQuotesFrom(out, start);
    }
    out.push_back('"');
    out.push_back('\r');
    out.push_back('\n');
}

} // namespace

QByteArray CsvHeaderLine()
{
    return QByteArrayLiteral(
        "\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n");
}

QByteArray CsvLine(const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format)
{
    std::string line;
    appendLine(line, row, unit, format, columnsThatMayHoldQuotes(unit, format));
    return QByteArray(line.data(), static_cast<qsizetype>(line.size()));
}

int WriteReportCsv(int fd, const ReportRows& rows, const DisplayUnit& unit, const LocaleFormat& format)
{
    // The rows go in blocks of a fixed count. A large report has its blocks
    // made by two threads in turn, each holding one block at a time; the
    // blocks are written in order, each once the one before it is out.
    const qsizetype count = rows.size();
    const qsizetype blocks = std::max<qsizetype>(1, (count + blockRows - 1) / blockRows);
    const bool split = count >= parallelRows && HasSecondCore();
    int threads = 2; // threads making blocks, each making every threads-th one
    std::mutex mutex;
    std::condition_variable turnTaken;
    qsizetype turn = 0; // the block to be written next
    int error = 0;      // the first failure; it stops both threads

    auto writeBlocks = [&](qsizetype first) {
        try {
            const QByteArray header = CsvHeaderLine();
            std::string block;
            block.reserve(blockBytes);
            ModifiedWriter modified(format);
            const unsigned quotedColumns = columnsThatMayHoldQuotes(unit, format);
            for (qsizetype b = first; b < blocks; b += threads) {
                block.clear(); // keeps the block's memory for the next rows
                if (b == 0)
                    block.append(header.constData(), static_cast<size_t>(header.size()));
                for (qsizetype i = b * blockRows, end = std::min(count, i + blockRows); i < end; ++i)
                    appendLine(block, rows[i], unit, format, quotedColumns, &modified);
                std::unique_lock lock(mutex);
                turnTaken.wait(lock, [&] { return turn == b || error != 0; });
                if (error != 0)
                    return;
                lock.unlock();
                const int failed = WriteAllBytes(fd, QByteArray::fromRawData(block.data(), qsizetype(block.size())));
                lock.lock();
                if (error == 0)
                    error = failed;
                turn = b + 1;
                turnTaken.notify_all();
                if (error != 0)
                    return;
            }
        } catch (...) { // no memory for a block: the report is not written whole
            const std::lock_guard lock(mutex);
            if (error == 0)
                error = ENOMEM;
            turnTaken.notify_all();
        }
    };

    if (!(split && RunOnTwoThreads([&] { writeBlocks(1); }, [&] { writeBlocks(0); }))) {
        threads = 1; // one thread (or none to be had besides this one) makes every block
        writeBlocks(0);
    }
    return error;
}

int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows, const DisplayUnit& unit,
                  const LocaleFormat& format)
{
    return WriteFileSafely(fileName, [&](int fd) { return WriteReportCsv(fd, rows, unit, format); });
}
