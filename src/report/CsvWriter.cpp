#include "report/CsvWriter.h"

#include "report/FileBytes.h"
#include "report/RowText.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr qsizetype flushThreshold = 64 * 1024;

// Doubles every double quote of out from `start` on, so that the field's
// text stays one field.
void doubleQuotesFrom(QByteArray& out, qsizetype start)
{
    const char* first = static_cast<const char*>(std::memchr(out.constData() + start, '"', size_t(out.size() - start)));
    if (!first) // the usual case
        return;
    const QByteArray text = out.sliced(first - out.constData());
    out.truncate(first - out.constData());
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
}

} // namespace

QByteArray CsvHeaderLine()
{
    return QByteArrayLiteral(
        "\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n");
}

void AppendCsvLine(QByteArray& out, const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format)
{
    for (int column = colName; column < ReportColumnCount; ++column) {
        out += column == colName ? "\"" : "\",\"";
        const qsizetype start = out.size();
        AppendReportRowText(out, row, column, unit, format);
        doubleQuotesFrom(out, start);
    }
    out += "\"\r\n";
}

QByteArray CsvLine(const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format)
{
    QByteArray line;
    line.reserve(128);
    AppendCsvLine(line, row, unit, format);
    return line;
}

int WriteReportCsv(int fd, const ReportRows& rows, const DisplayUnit& unit, const LocaleFormat& format)
{
    QByteArray chunk = CsvHeaderLine();
    chunk.reserve(flushThreshold + 1024);
    for (const ReportRow& row : rows) {
        AppendCsvLine(chunk, row, unit, format);
        if (chunk.size() >= flushThreshold) {
            if (const int error = WriteAllBytes(fd, chunk))
                return error;
            chunk.resize(0); // keeps the block's memory for the next lines
        }
    }
    return WriteAllBytes(fd, chunk);
}

int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows, const DisplayUnit& unit,
                  const LocaleFormat& format)
{
    return WriteFileSafely(fileName, [&](int fd) { return WriteReportCsv(fd, rows, unit, format); });
}
