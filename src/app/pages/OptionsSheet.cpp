#include "app/pages/OptionsSheet.h"

#include "widgets/SansFont.h"
#include "widgets/WrappedText.h"

#include <QCheckBox>
#include <QLabel>

namespace {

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
    FreeFolderCheckBox = checkBox(this, tr("Show free space as a folder called \"(Free Space)\""), 16);
    FilesFolderCheckBox = checkBox(this, tr("Show files as a folder called \"(Files)\""), 40);
    VersionCheckBox = checkBox(this, tr("Show file version information (slower)"), 64);
    MegabyteCheckBox = checkBox(this, tr("Show sizes in megabytes (MB)"), 88);
    NoteLabel = new QLabel(tr("Note: After changing any of the above option settings, click the refresh "
                                          "button on the toolbar to update the display."),
                           this);
    NoteLabel->setFont(SansFont(11));
    WrapText(NoteLabel, 289, 33);
    NoteLabel->move(16, 120);
}
