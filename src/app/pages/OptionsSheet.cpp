/*
 * Builds the Options page by placing each control at a fixed pixel position, stacking the later
 * ones below the bottom edge of the one before. The controls are public fields that other code
 * reads and sets directly. The exclude text box is where the patterns live: excludeText() and
 * setExcludeText() read and write its text. excludes() turns that text, together with the cache
 * check box, into a shared ExcludePatterns object, or into null when nothing is left out.
 */
#include "app/pages/OptionsSheet.h"

#include "scan/walk/ExcludePatterns.h"
#include "widgets/SansFont.h"
#include "widgets/WrappedText.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// Makes an unchecked box as a child of `page`, sized to its text, at x 16 and y `top`; the page
// owns it as its Qt parent.
QCheckBox* checkBox(QWidget* page, const QString& text, int top)
{
    auto* box = new QCheckBox(text, page);
    box->adjustSize();
    box->move(16, top);
    return box;
}

} // namespace

OptionsSheet::OptionsSheet(QWidget* parent) : QWidget(parent)
{
    freeSpaceCheckBox = checkBox(this, tr("Show free space as a folder called \"(Free Space)\""), 16);
    filesRowCheckBox = checkBox(this, tr("Show files as a folder called \"(Files)\""), 40);
    versionCheckBox = checkBox(this, tr("Show file version information (slower)"), 64);
    megabyteCheckBox = checkBox(this, tr("Show sizes in megabytes (MB)"), 88);
    noteLabel = new QLabel(tr("Note: After changing any of the above option settings, click the refresh "
                                          "button on the toolbar to update the display."),
                           this);
    noteLabel->setFont(SansFont(11));
    WrapText(noteLabel, 289, 33);
    noteLabel->move(16, 120);

    // The exclude section starts 14 pixels below the note's bottom edge, so it follows the note's
    // height after wrapping rather than a fixed y.
    const int excludeTop = noteLabel->geometry().bottom() + 14;
    excludeLabel = new QLabel(tr("Exclude patterns (one a line, as in .gitignore files):"), this);
    excludeLabel->adjustSize();
    excludeLabel->move(16, excludeTop);
    excludeEdit = new QPlainTextEdit(this);
    excludeEdit->setObjectName(QStringLiteral("excludeEdit"));
    excludeEdit->setPlaceholderText(QStringLiteral("node_modules/\n*.o\n/build"));
    excludeEdit->setTabChangesFocus(true);
    excludeEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The edit is as wide as the wrapped note (289) and sits 4 pixels under its label; the boxes
    // below are placed from its bottom edge, so changing its height moves them too.
    excludeEdit->setGeometry(16, excludeLabel->geometry().bottom() + 4, 289, 80);
    excludeCachesCheckBox = checkBox(this, tr("Leave out folders with a cache tag (CACHEDIR.TAG)"),
                                     excludeEdit->geometry().bottom() + 6);
    keepScansCheckBox = checkBox(this, tr("Keep the last 10 scans of each folder"),
                                 excludeCachesCheckBox->geometry().bottom() + 14);
    keepScansCheckBox->setToolTip(tr("Each finished scan is kept, to compare the folder with later "
                                     "(\"Compare with the last scan\" in a report row's menu)"));
    keepScansCheckBox->setObjectName(QStringLiteral("keepScansCheckBox"));
}

QString OptionsSheet::excludeText() const
{
    return excludeEdit->toPlainText();
}

void OptionsSheet::setExcludeText(const QString& text)
{
    excludeEdit->setPlainText(text);
}

std::shared_ptr<const ExcludePatterns> OptionsSheet::excludes() const
{
    // A new object is built on each call, so later edits on the page do not change patterns
    // already handed out.
    auto patterns = std::make_shared<ExcludePatterns>();
    // Patterns match names as their bytes: encoded as file names are.
    const QByteArray lines = QFile::encodeName(excludeEdit->toPlainText());
    patterns->addLines(std::string_view(lines.constData(), static_cast<size_t>(lines.size())));
    patterns->excludeCaches = excludeCachesCheckBox->isChecked();
    // Callers get null rather than an empty object, so a null pointer can stand for "leave nothing
    // out".
    if (patterns->empty())
        return nullptr;
    return patterns;
}
