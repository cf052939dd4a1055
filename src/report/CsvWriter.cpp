#include "report/CsvWriter.h"

#include "report/FileBytes.h"

#include <cerrno>

namespace {

constexpr qsizetype flushThreshold = 64 * 1024;

void appendField(QByteArray& line, const QByteArray& bytes)
{
    for (char c : bytes) {
        if (c == '"')
            line += '"';
        line += c;
    }
}

} // namespace

QByteArray CsvHeaderLine()
{
    return QByteArrayLiteral(
        "\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n");
}

QByteArray CsvLine(const ReportRow& row)
{
    QByteArray line;
    line.reserve(128);
    line += '"';
    appendField(line, row.rawName);
    for (const QString& text : row.texts) {
        line += "\",\"";
        appendField(line, text.toUtf8());
    }
    line += "\"\r\n";
    return line;
}

int WriteReportCsv(int fd, const ReportRows& rows)
{
    QByteArray chunk = CsvHeaderLine();
    chunk.reserve(flushThreshold + 1024);
    for (const ReportRow& row : rows) {
        chunk += CsvLine(row);
        if (chunk.size() >= flushThreshold) {
            if (const int error = WriteAllBytes(fd, chunk))
                return error;
            chunk.clear();
        }
    }
    return WriteAllBytes(fd, chunk);
}

int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows)
{
    const int fd = CreateReportFile(fileName);
    if (fd < 0)
        return errno;
    return CloseReportFile(fd, WriteReportCsv(fd, rows));
}
