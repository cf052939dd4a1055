#include "report/ReportSort.h"

#include "format/LocaleFormat.h"
#include "format/ModifiedText.h"
#include "format/NumberFormat.h"
#include "report/RowText.h"
#include "scan/walk/TwoThreads.h"

#include <QCollatorSortKey>
#include <QHash>

#include <algorithm>
#include <deque>
#include <limits>
#include <cstring>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>
#include <QCoreApplication>

namespace {

int sign(long long v) { return (v > 0) - (v < 0); }

int compareText(const QString& a, const QString& b, const LocaleFormat& format)
{
    // An empty text goes before any other.
    if (a.isEmpty() || b.isEmpty())
        return int(!a.isEmpty()) - int(!b.isEmpty());
    return sign(format.collator.compare(a, b));
}

// The Modified column's order: rows without a time (the summary rows, a time
// the local clock cannot show) first, then the others by the moment shown.
std::pair<int, int64_t> modifiedKey(const ReportRow& row)
{
    if (!row.hasModified)
        return {0, 0};
    const std::optional<int64_t> moment = ModifiedMoment(static_cast<time_t>(row.modified));
    return moment ? std::pair<int, int64_t>{1, *moment} : std::pair<int, int64_t>{0, 0};
}

// The number a size or percentage column shows, as its text shows it.
int64_t shownNumber(const ReportRow& row, int column)
{
    switch (column) {
    case ActualSizeColumn: return row.shownActual;
    case AllocatedSizeColumn: return row.shownAllocated;
    case EfficiencyColumn: return std::abs(static_cast<int64_t>(row.efficiency));
    case SliceColumn: return row.shownSliceTenths();
    default: return 0;
    }
}

// The text of a column that sorts by its text (version, attributes); neither
// depends on the unit.
QString sortedText(const ReportRow& row, int column, const LocaleFormat& format)
{
    return ReportRowText(row, column, DisplayUnit::kilobytes(), format);
}

// The rank of each row's text in collation order: texts that collate alike
// share a rank. Only the distinct texts are collated, and a column holds few.
std::vector<qsizetype> textRanks(const ReportRows& rows, int column, const LocaleFormat& format)
{
    QHash<QString, qsizetype> distinct;
    std::vector<qsizetype> ranks(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
    {
        const QString text = sortedText(rows[i], column, format);
        auto it = distinct.constFind(text);
        if (it == distinct.cend())
            it = distinct.insert(text, distinct.size());
        ranks[static_cast<size_t>(i)] = it.value();
    }
    std::vector<QString> texts(static_cast<size_t>(distinct.size()));
    for (auto it = distinct.cbegin(); it != distinct.cend(); ++it)
        texts[static_cast<size_t>(it.value())] = it.key();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys.push_back(format.collator.sortKey(text));
    std::vector<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) { return keys[x].compare(keys[y]) < 0; });
    std::vector<qsizetype> rankOfText(texts.size());
    for (size_t r = 0, rank = 0; r < order.size(); ++r) {
        if (r > 0 && keys[order[r - 1]].compare(keys[order[r]]) != 0)
            ++rank;
        rankOfText[order[r]] = static_cast<qsizetype>(rank);
    }
    for (qsizetype& rank : ranks)
        rank = rankOfText[static_cast<size_t>(rank)];
    return ranks;
}

} // namespace

QString ColumnCaption(int column)
{
    // The window's texts: the saved and printed reports have headings of their own.
    static const char* const captions[ReportColumnCount] = {
        QT_TRANSLATE_NOOP("Report", "Name"),       QT_TRANSLATE_NOOP("Report", "Actual size"),
        QT_TRANSLATE_NOOP("Report", "Allocated Size"), QT_TRANSLATE_NOOP("Report", "Efficiency"),
        QT_TRANSLATE_NOOP("Report", "Slice"),      QT_TRANSLATE_NOOP("Report", "Version"),
        QT_TRANSLATE_NOOP("Report", "Modified"),   QT_TRANSLATE_NOOP("Report", "Attributes"),
    };
    if (column < 0 || column >= ReportColumnCount)
        return QString();
    return QCoreApplication::translate("Report", captions[column]);
}

int CompareReportRows(const ReportRow& a, const ReportRow& b, const SortState& state, const LocaleFormat& format)
{
    int result = 0;
    switch (state.column) {
    case NameColumn:
        if (a.isFile() != b.isFile())
            result = a.isFile() ? 1 : -1;
        else
            result = compareText(a.name(), b.name(), format);
        break;
    case ActualSizeColumn:
    case AllocatedSizeColumn:
    case EfficiencyColumn:
    case SliceColumn:
        result = sign(shownNumber(a, state.column) - shownNumber(b, state.column));
        break;
    case VersionColumn:
    case AttributesColumn:
        result = compareText(sortedText(a, state.column, format), sortedText(b, state.column, format), format);
        break;
    case ModifiedColumn: {
        const auto ka = modifiedKey(a), kb = modifiedKey(b);
        result = ka < kb ? -1 : (kb < ka ? 1 : 0);
        break;
    }
    default:
        break;
    }
    return state.ascending ? result : -result;
}

namespace {

// True when every byte of `bytes` is below 0x80.
bool asciiOnly(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const char* const end = p + bytes.size();
    uint64_t high = 0; // the top bits of every byte, eight at a time
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; p != end; ++p)
        high |= static_cast<unsigned char>(*p);
    return (high & 0x8080808080808080u) == 0;
}

// The first eight bytes of a name as one number that orders as they do; names
// hold no zero byte, so a shorter name's padding orders before any byte.
uint64_t leadingBytes(QByteArrayView bytes)
{
    unsigned char lead[8] = {};
    std::memcpy(lead, bytes.data(), size_t(std::min<qsizetype>(bytes.size(), 8)));
    uint64_t value = 0;
    for (const unsigned char c : lead)
        value = value << 8 | c;
    return value;
}

// The leading bytes of the bytes a row's name is compared by where names
// are compared as bytes (see NameKeys).
uint64_t leadingBytes(const ReportRow& row)
{
    return asciiOnly(row.rawName) ? leadingBytes(QByteArrayView(row.rawName)) : leadingBytes(QByteArrayView(row.name().toUtf8()));
}

// The collation keys of rows' names. A collator that orders by code points
// (the C locale's) has the name's UTF-8 bytes as its key: a name in plain
// ASCII is its own key, without decoding it or making one. The rows must
// outlive the keys.
class NameKeys {
public:
    NameKeys(const LocaleFormat& format, size_t count)
        : m_format(format)
    {
        if (format.bytewiseCollation)
            m_bytes.reserve(count);
        else
            m_keys.reserve(count);
    }

    void add(const ReportRow& row)
    {
        if (!m_format.bytewiseCollation) {
            if (asciiOnly(row.rawName))
                m_keys.push_back(m_format.collator.sortKey(asciiText(row.rawName)));
            else
                m_keys.push_back(m_format.collator.sortKey(row.name()));
        } else if (asciiOnly(row.rawName)) {
            m_bytes.push_back(row.rawName);
        } else {
            // What is not UTF-8 is read as the name shows it.
            m_decoded.push_back(row.name().toUtf8());
            m_bytes.push_back(m_decoded.back());
        }
    }

    // The bytes a byte-ordered name is compared by.
    QByteArrayView bytes(size_t x) const { return m_bytes[x]; }

    int compare(size_t x, size_t y) const
    {
        if (!m_format.bytewiseCollation)
            return m_keys[x].compare(m_keys[y]);
        const QByteArrayView a = m_bytes[x];
        const QByteArrayView b = m_bytes[y];
        const int c = std::memcmp(a.data(), b.data(), size_t(std::min(a.size(), b.size())));
        return c != 0 ? c : sign(a.size() - b.size());
    }

private:
    // A name in plain ASCII as the text it shows, in one buffer reused from
    // row to row.
    const QString& asciiText(const QByteArray& bytes)
    {
        m_text.resize(bytes.size());
        QChar* text = m_text.data();
        for (const char c : bytes)
            *text++ = QLatin1Char(c);
        return m_text;
    }

    const LocaleFormat& m_format;
    std::vector<QCollatorSortKey> m_keys;
    std::vector<QByteArrayView> m_bytes; // into the rows' names or m_decoded
    std::deque<QByteArray> m_decoded;    // keeps its elements in place as it grows
    QString m_text;
};

// The last word on the order of two rows whose names collate alike, the same
// in both directions: their raw bytes, then a real entry before the summary
// row of the same name (a folder called "(Files)"), then their places.
bool tiedNamesBefore(const ReportRows& rows, qsizetype x, qsizetype y)
{
    const ReportRow& a = rows[x];
    const ReportRow& b = rows[y];
    if (const int c = a.rawName.compare(b.rawName); c != 0)
        return c < 0;
    if (a.isSummary() != b.isSummary())
        return b.isSummary();
    return x < y;
}

// Orders rows[first..last) of `order` by name: collation, then
// tiedNamesBefore, so that no two rows tie. Each name is collated once.
void sortByName(qsizetype* first, qsizetype* last, const ReportRows& rows, const LocaleFormat& format)
{
    const size_t count = static_cast<size_t>(last - first);
    NameKeys keys(format, count);
    for (const qsizetype* it = first; it != last; ++it)
        keys.add(rows[*it]);
    // Each name's leading bytes stand beside it, so that most comparisons of
    // byte-ordered names read no name at all.
    struct Item {
        uint64_t lead;
        size_t key;
    };
    std::vector<Item> local(count);
    for (size_t i = 0; i < count; ++i)
        local[i] = {format.bytewiseCollation ? leadingBytes(keys.bytes(i)) : 0, i};
    std::sort(local.begin(), local.end(), [&](const Item& x, const Item& y) {
        if (x.lead != y.lead)
            return x.lead < y.lead;
        const int c = keys.compare(x.key, y.key);
        if (c != 0)
            return c < 0;
        return tiedNamesBefore(rows, first[x.key], first[y.key]);
    });
    std::vector<qsizetype> sorted(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = first[local[i].key];
    std::copy(sorted.begin(), sorted.end(), first);
}

// The name column's order: folders before files, then names that collate alike
// as one class in the chosen direction, then tiedNamesBefore in either.
std::vector<qsizetype> nameOrder(const ReportRows& rows, bool ascending, const LocaleFormat& format)
{
    const qsizetype n = rows.size();
    NameKeys nameKeys(format, static_cast<size_t>(n));
    for (const ReportRow& row : rows)
        nameKeys.add(row);
    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype x, qsizetype y) {
        const ReportRow& a = rows[x];
        const ReportRow& b = rows[y];
        if (a.isFile() != b.isFile())
            return ascending ? b.isFile() : a.isFile();
        const int c = nameKeys.compare(static_cast<size_t>(x), static_cast<size_t>(y));
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return tiedNamesBefore(rows, x, y);
    });
    return order;
}

// From this many rows on, a sort takes a second thread.
constexpr qsizetype twoThreadRows = 16384;

// Moves rows into their places along the cycles of the permutation: no second
// set of rows is ever held. order[k] == k marks a place filled.
void applyOrder(ReportRows& rows, std::vector<qsizetype>& order)
{
    const qsizetype n = rows.size();
    ReportRow* data = rows.data();
    for (qsizetype start = 0; start < n; ++start) {
        if (order[static_cast<size_t>(start)] == start)
            continue;
        ReportRow held = std::move(data[start]);
        qsizetype place = start;
        for (;;) {
            const qsizetype from = order[static_cast<size_t>(place)];
            order[static_cast<size_t>(place)] = place;
            if (from == start) {
                data[place] = std::move(held);
                break;
            }
            data[place] = std::move(data[from]);
            place = from;
        }
    }
}

} // namespace

void SortReportRows(ReportRows& rows, const SortState& state, const LocaleFormat& format)
{
    const qsizetype n = rows.size();
    if (n < 2)
        return;

    const int column = state.column;
    if (column == NameColumn) {
        std::vector<qsizetype> order = nameOrder(rows, state.ascending, format);
        applyOrder(rows, order);
        return;
    }

    // Another column: its key first; names are collated only among the rows
    // whose keys tie, in name order (collation, then raw bytes) whatever the
    // direction. Each row's key is one number, sorted beside the row's place
    // so that the sort reads its keys in sequence. Where names are compared as
    // bytes, their first eight bytes come next: read here, in the rows' own
    // order, they settle most ties without reading a name in the sort.
    struct Item {
        int64_t key;
        uint64_t lead;
        qsizetype row;
    };
    std::vector<Item> items(static_cast<size_t>(n));
    {
        std::vector<qsizetype> ranks;
        if (column == VersionColumn || column == AttributesColumn)
            ranks = textRanks(rows, column, format);
        for (qsizetype i = 0; i < n; ++i) {
            const ReportRow& row = rows[i];
            int64_t key = 0;
            switch (column) {
            case ActualSizeColumn:
            case AllocatedSizeColumn:
            case EfficiencyColumn:
            case SliceColumn:
                key = shownNumber(row, column);
                break;
            case VersionColumn:
            case AttributesColumn:
                // An empty text goes before any other, whatever the collation says.
                key = sortedText(row, column, format).isEmpty() ? -1 : ranks[static_cast<size_t>(i)];
                break;
            case ModifiedColumn: {
                // Rows without a time go before every moment.
                const auto [rank, moment] = modifiedKey(row);
                key = rank == 0 ? std::numeric_limits<int64_t>::min() : moment;
                break;
            }
            default:
                break;
            }
            items[static_cast<size_t>(i)] = {key, format.bytewiseCollation ? leadingBytes(row) : 0, i};
        }
    }
    auto before = [&](const Item& x, const Item& y) {
        if (x.key != y.key)
            return state.ascending ? x.key < y.key : x.key > y.key;
        return x.lead < y.lead;
    };
    const bool large = n >= twoThreadRows;
    // A large report is sorted in two halves at once, then merged.
    const qsizetype half = n / 2;
    auto sortFrom = [&](qsizetype from, qsizetype to) { std::sort(items.begin() + from, items.begin() + to, before); };
    if (large && HasSecondCore() && RunOnTwoThreads([&] { sortFrom(0, half); }, [&] { sortFrom(half, n); }))
        std::inplace_merge(items.begin(), items.begin() + half, items.end(), before);
    else
        sortFrom(0, n);

    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::vector<std::pair<qsizetype, qsizetype>> ties; // runs of rows whose keys and leads tie
    qsizetype tied = 0;
    for (qsizetype begin = 0; begin < n;) {
        qsizetype end = begin;
        const Item& first = items[static_cast<size_t>(begin)];
        for (; end < n && items[static_cast<size_t>(end)].key == first.key && items[static_cast<size_t>(end)].lead == first.lead;
             ++end)
            order[static_cast<size_t>(end)] = items[static_cast<size_t>(end)].row;
        if (end - begin > 1) {
            ties.emplace_back(begin, end);
            tied += end - begin;
        }
        begin = end;
    }
    std::vector<Item>().swap(items);
    auto sortTies = [&](size_t first, size_t last) {
        for (size_t t = first; t < last; ++t)
            sortByName(order.data() + ties[t].first, order.data() + ties[t].second, rows, format);
    };
    // Names compared as bytes share nothing but the rows, read only: the runs
    // are split between two threads, about half the tied rows each.
    size_t middle = 0;
    for (qsizetype seen = 0; middle < ties.size() && seen < tied / 2; ++middle)
        seen += ties[middle].second - ties[middle].first;
    if (!(large && format.bytewiseCollation && HasSecondCore() &&
          RunOnTwoThreads([&] { sortTies(0, middle); }, [&] { sortTies(middle, ties.size()); })))
        sortTies(0, ties.size());
    applyOrder(rows, order);
}

QString SortStatusText(const SortState& state)
{
    return state.ascending ? QCoreApplication::translate("Report", " Items sorted by %1 (ascending)").arg(ColumnCaption(state.column))
                           : QCoreApplication::translate("Report", " Items sorted by %1 (descending)").arg(ColumnCaption(state.column));
}

SortState SortStateAfterColumnClick(const SortState& state, int clickedColumn)
{
    if (clickedColumn == state.column)
        return {state.column, !state.ascending};
    return {clickedColumn, true};
}
