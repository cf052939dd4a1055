#include "navigation/ScanProgressText.h"

#include "scan/FolderScan.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

ScanProgressText::ScanProgressText(const QByteArray& folderPath)
{
    const QString shown = DisplayPath(folderPath);
    m_listing = QCoreApplication::translate("Scan", "Scanning items in ") + shown;
    m_entry = QCoreApplication::translate("Scan", "Scanning ") + shown;
}

QString ScanProgressText::operator()(const ScanProgress& progress) const
{
    if (progress.name.isEmpty())
        return m_listing;
    return m_entry + QFile::decodeName(progress.name);
}

QString ScanProgressText::subfolder(const QByteArray& name) const
{
    return m_entry + QFile::decodeName(name) + QLatin1Char('/');
}

QString CannotReadText(const QByteArray& folderPath, int error)
{
    QString shown = DisplayPath(folderPath);
    if (shown.size() > 1 && shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return QCoreApplication::translate("Scan", "cannot read '%1': %2")
        .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
}
