#include "report/CsvWriter.h"

#include <fcntl.h>
#include <unistd.h>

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

int writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        data += n;
        left -= n;
    }
    return 0;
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
            if (const int error = writeAll(fd, chunk))
                return error;
            chunk.clear();
        }
    }
    return writeAll(fd, chunk);
}

int SaveReportCsv(const QByteArray& fileName, const ReportRows& rows)
{
    const int fd = ::open(fileName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    const int writeError = WriteReportCsv(fd, rows);
    const int closeError = ::close(fd) == 0 ? 0 : errno;
    return writeError != 0 ? writeError : closeError;
}
