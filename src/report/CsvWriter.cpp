#include "report/CsvWriter.h"

#include "report/FileBytes.h"
#include "report/RowText.h"

#include <cerrno>
#include <string>

namespace {

constexpr size_t flushThreshold = 64 * 1024;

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

// Appends the row's line: every text goes straight into the block as bytes.
void appendLine(std::string& out, const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format)
{
    for (int column = colName; column < ReportColumnCount; ++column) {
        out += column == colName ? "\"" : "\",\"";
        const size_t start = out.size();
        AppendReportRowText(out, row, column, unit, format);
        doubleQuotesFrom(out, start);
    }
    out += "\"\r\n";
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
    appendLine(line, row, unit, format);
    return QByteArray(line.data(), static_cast<qsizetype>(line.size()));
}

int WriteReportCsv(int fd, const ReportRows& rows, const DisplayUnit& unit, const LocaleFormat& format)
{
    const QByteArray header = CsvHeaderLine();
    std::string block(header.constData(), static_cast<size_t>(header.size()));
    block.reserve(flushThreshold + 1024);
    auto flush = [&] {
        const int error = WriteAllBytes(fd, QByteArray::fromRawData(block.data(), static_cast<qsizetype>(block.size())));
        block.clear(); // keeps the block's memory for the next lines
        return error;
    };
    for (const ReportRow& row : rows) {
        appendLine(block, row, unit, format);
        if (block.size() >= flushThreshold)
            if (const int error = flush())
                return error;
    }
    return flush();
}

int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows, const DisplayUnit& unit,
                  const LocaleFormat& format)
{
    return WriteFileSafely(fileName, [&](int fd) { return WriteReportCsv(fd, rows, unit, format); });
}
