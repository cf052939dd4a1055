#include "app/settings/SettingsStore.h"

#include "app/settings/WindowBounds.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr int windowStateMaximised = 2;

// A stored value as the text it was written as; a value that is not plain
// text (a list, where a hand-edited value holds a comma) reads as no text.
QString storedText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return QString();
}

// Only the user's own file, without the folder-wide and system-wide files
// that QSettings would read too: each one more file that could hang the start.
std::unique_ptr<QSettings> openUserSettings(const QString& fileName)
{
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

// QSettings opens its file with a plain open(): a FIFO there would hold the
// window's start (and its close) for ever, a device would be read or written
// as if it were settings. stat() follows a symlink, so a settings file that
// is a link to a regular file stays usable; it never blocks.
bool isRegularOrAbsent(const QString& fileName)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) == 0)
        return S_ISREG(st.st_mode);
    return errno == ENOENT;
}

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

} // namespace

SettingsStore::SettingsStore() : m_fileName(userFileName())
{
    if (!isRegularOrAbsent(m_fileName))
        return;
    m_settings = openUserSettings(m_fileName);
    m_settings->beginGroup(QStringLiteral("Settings"));
}

QString SettingsStore::userFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quenmark/Trovalix.ini");
}

bool SettingsStore::isUsable() const
{
    return m_settings != nullptr;
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::fileName() const
{
    return m_fileName;
}

int SettingsStore::readInteger(const QString& name, int defaultValue) const
{
    if (!m_settings)
        return defaultValue;
    bool ok = false;
    const int value = storedText(m_settings->value(name)).toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool SettingsStore::readBool(const QString& name, bool defaultValue) const
{
    return readInteger(name, defaultValue ? 1 : 0) != 0;
}

void SettingsStore::writeInteger(const QString& name, int value)
{
    if (!m_settings)
        return;
    m_settings->setValue(name, QString::number(value));
}

void SettingsStore::writeBool(const QString& name, bool value)
{
    if (!m_settings)
        return;
    m_settings->setValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::readPlacement(WindowSettings& settings, const QList<QRect>& screens) const
{
    const int state = readInteger(QStringLiteral("WindowState"), settings.windowState);
    if (inRange(state, 0, 2))
        settings.windowState = state;
    if (settings.windowState == windowStateMaximised)
        return; // the window keeps the placement it has as its normal one

    const WindowSettings defaults;
    settings.windowHeight = readInteger(QStringLiteral("WindowHeight"), defaults.windowHeight);
    settings.windowWidth = readInteger(QStringLiteral("WindowWidth"), defaults.windowWidth);
    settings.windowLeft = readInteger(QStringLiteral("WindowLeft"), defaults.windowLeft);
    settings.windowTop = readInteger(QStringLiteral("WindowTop"), defaults.windowTop);

    // Bounds saved on a monitor that has since gone would open the window where
    // nobody can see or reach it; a window without width or height is nowhere
    // to be seen either. Bounds larger than the screen are cut to it.
    const auto apply = [&settings](const QRect& r) {
        settings.windowLeft = r.x();
        settings.windowTop = r.y();
        settings.windowWidth = r.width();
        settings.windowHeight = r.height();
    };
    const std::optional<QRect> fitted = FitWindowBounds(
        {settings.windowLeft, settings.windowTop, settings.windowWidth, settings.windowHeight}, screens);
    if (fitted) {
        apply(*fitted);
        return;
    }
    const QRect standard(defaults.windowLeft, defaults.windowTop, defaults.windowWidth, defaults.windowHeight);
    apply(FitWindowBounds({standard.x(), standard.y(), standard.width(), standard.height()}, screens)
              .value_or(standard));
}

void SettingsStore::readChoices(WindowSettings& settings) const
{
    settings.showFreeFolder = readBool(QStringLiteral("ShowFreeFolder"), settings.showFreeFolder);
    settings.showFilesFolder = readBool(QStringLiteral("ShowFilesFolder"), settings.showFilesFolder);
    settings.showVersion = readBool(QStringLiteral("ShowVersion"), settings.showVersion);
    settings.showMegabytes = readBool(QStringLiteral("ShowMegabytes"), settings.showMegabytes);
    settings.showBarChart = readBool(QStringLiteral("ShowBarChart"), settings.showBarChart);
    settings.showPieChart = readBool(QStringLiteral("ShowPieChart"), settings.showPieChart);
    const int column = readInteger(QStringLiteral("SortColumn"), settings.sortColumn);
    if (inRange(column, 0, WindowSettings::columnCount - 1))
        settings.sortColumn = column;
    settings.sortAscending = readBool(QStringLiteral("SortAscending"), settings.sortAscending);
    const int page = readInteger(QStringLiteral("TabPage"), settings.tabPage);
    if (inRange(page, 0, 4))
        settings.tabPage = page;
    if (m_settings && m_settings->contains(QStringLiteral("ExcludePatterns")))
        settings.excludePatterns = storedText(m_settings->value(QStringLiteral("ExcludePatterns")));
    settings.excludeCaches = readBool(QStringLiteral("ExcludeCaches"), settings.excludeCaches);
    settings.keepScans = readBool(QStringLiteral("KeepScans"), settings.keepScans);
}

void SettingsStore::readColumnWidths(WindowSettings& settings) const
{
    for (int i = 0; i < WindowSettings::columnCount; ++i) {
        const int width = readInteger(columnWidthName(i), WindowSettings::defaultColumnWidth);
        settings.columnWidths[i] = width >= 0 ? width : WindowSettings::defaultColumnWidth;
    }
}

bool SettingsStore::Write(const WindowSettings& settings)
{
    // Checked again: the file may have been replaced while the window was open.
    if (!m_settings || !isRegularOrAbsent(m_fileName))
        return false;
    writeInteger(QStringLiteral("WindowHeight"), settings.windowHeight);
    writeInteger(QStringLiteral("WindowWidth"), settings.windowWidth);
    writeInteger(QStringLiteral("WindowLeft"), settings.windowLeft);
    writeInteger(QStringLiteral("WindowTop"), settings.windowTop);
    writeInteger(QStringLiteral("WindowState"), settings.windowState);
    writeBool(QStringLiteral("ShowFreeFolder"), settings.showFreeFolder);
    writeBool(QStringLiteral("ShowFilesFolder"), settings.showFilesFolder);
    writeBool(QStringLiteral("ShowVersion"), settings.showVersion);
    writeBool(QStringLiteral("ShowMegabytes"), settings.showMegabytes);
    writeBool(QStringLiteral("ShowBarChart"), settings.showBarChart);
    writeBool(QStringLiteral("ShowPieChart"), settings.showPieChart);
    writeInteger(QStringLiteral("SortColumn"), settings.sortColumn);
    writeBool(QStringLiteral("SortAscending"), settings.sortAscending);
    writeInteger(QStringLiteral("TabPage"), settings.tabPage);
    for (int i = 0; i < WindowSettings::columnCount; ++i)
        writeInteger(columnWidthName(i), settings.columnWidths[i]);
    if (settings.excludePatterns.trimmed().isEmpty())
        m_settings->remove(QStringLiteral("ExcludePatterns"));
    else
        m_settings->setValue(QStringLiteral("ExcludePatterns"), settings.excludePatterns);
    if (settings.excludeCaches)
        writeBool(QStringLiteral("ExcludeCaches"), true);
    else
        m_settings->remove(QStringLiteral("ExcludeCaches"));
    if (settings.keepScans)
        writeBool(QStringLiteral("KeepScans"), true);
    else
        m_settings->remove(QStringLiteral("KeepScans"));
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // The error may be the file's old text (lines that are not settings, read
    // again before saving), which sticks to this object even when the save went
    // well. A fresh store tells: it reads the saved file cleanly, or it finds the
    // values still unsaved, tries again and fails again.
    return openUserSettings(m_fileName)->status() == QSettings::NoError;
}

QString SettingsStore::columnWidthName(int index)
{
    return QStringLiteral("Column") + QString::number(index) + QStringLiteral("Width");
}
