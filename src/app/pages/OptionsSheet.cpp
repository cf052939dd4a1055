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
}
