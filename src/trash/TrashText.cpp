/*
 * Builds the list of chosen names for a confirmation: each name's bytes decoded as a file name, at
 * most `shown` of them (a negative `shown` lists none), then one "and N more" line for the rest.
 */
#include "trash/TrashText.h"

#include <QCoreApplication>
#include <QFile>

QString ChosenNamesText(const std::vector<TrashCandidate>& entries, int shown)
{
    QStringList lines;
    const size_t listed = std::min(entries.size(), static_cast<size_t>(std::max(shown, 0)));
    for (size_t i = 0; i < listed; ++i)
        lines.append(QFile::decodeName(entries[i].name));
    if (entries.size() > listed)
        lines.append(QCoreApplication::translate("Trash", "and %1 more").arg(entries.size() - listed));
    return lines.join(QLatin1Char('\n'));
}
