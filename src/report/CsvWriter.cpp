#include "report/CsvWriter.h"

#include "report/FileBytes.h"
#include "report/RowText.h"

#include <cerrno>

namespace {

constexpr qsizetype flushThreshold = 64 * 1024;

void appendField(QByteArray& line, QByteArrayView bytes)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '"') {
            line.append(bytes.sliced(start, i + 1 - start)); // the quote, then its double
            start = i;
        }
    }
    line.append(bytes.sliced(start));
}

// Texts other than names are written as UTF-8; most are plain ASCII, which
// needs no conversion.
void appendText(QByteArray& line, const QString& text)
{
    char ascii[64];
    if (text.size() <= qsizetype(sizeof ascii)) {
        qsizetype n = 0;
        for (QChar c : text) {
            if (c.unicode() >= 0x80)
                break;
            ascii[n++] = static_cast<char>(c.unicode());
        }
        if (n == text.size()) {
            appendField(line, QByteArrayView(ascii, n));
            return;
        }
    }
    appendField(line, text.toUtf8());
}

} // namespace

QByteArray CsvHeaderLine()
{
    return QByteArrayLiteral(
        "\"Name\",\"Actual Size\",\"Allocated Size\",\"Efficiency\",\"Slice\",\"Version\",\"Modified\",\"Attributes\"\r\n");
}

void AppendCsvLine(QByteArray& out, const ReportRow& row, const DisplayUnit& unit, const LocaleFormat& format)
{
    out += '"';
    appendField(out, row.rawName);
    for (int column = colActualSize; column < ReportColumnCount; ++column) {
        out += "\",\"";
        appendText(out, ReportRowText(row, column, unit, format));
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
