/*
 * Builds the About page by hand: a black sunken panel holding labels, coloured blocks, the icon
 * and small badge pictures, all at fixed pixel positions. Texts come from the private text helper
 * as plain-text ClickableLabels sized to their content, placed on panel, so panel must exist
 * before the helper is used. A paint box behind everything is kept filling the panel's inside
 * through an event filter that reacts to resizes.
 */
#include "app/pages/AboutSheet.h"

#include "app/ProgramVersion.h"

#include "widgets/ClickableLabel.h"
#include "widgets/Glyphs.h"
#include "widgets/SansFont.h"
#include "widgets/WrappedText.h"
#include "widgets/PaintBox.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QColor white(255, 255, 255);
const QColor lime(0, 255, 0);
const QColor aqua(0, 255, 255);
const QColor lightYellow(255, 255, 128); // colour value 8454143

// Makes a filled rectangle of one colour at a fixed place. The parent owns the rectangle and
// deletes it.
QFrame* block(QWidget* parent, const QRect& place, const QColor& colour)
{
    auto* shape = new QFrame(parent);
    shape->setGeometry(place);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, colour);
    shape->setPalette(palette);
    shape->setAutoFillBackground(true);
    return shape;
}

} // namespace

QString AboutSheet::productPageAddress()
{
    return QStringLiteral("https://www.quenmark.example/trovalix/");
}

QString AboutSheet::makerSiteAddress()
{
    return QStringLiteral("https://www.quenmark.example/");
}

AboutSheet::AboutSheet(QWidget* parent) : QWidget(parent)
{
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    // panel must be created before any text() or block() call, because both place their widgets on
    // it.
    panel = new QFrame;
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    QPalette black = panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    panel->setPalette(black);
    panel->setAutoFillBackground(true);
    fill->addWidget(panel);

    // The paint box is created before the labels, so as an earlier child of the panel it stays
    // beneath them.
    artwork = new PaintBox(panel);
    artwork->setPalette(black);
    artwork->setAutoFillBackground(true);
    panel->installEventFilter(this); // keeps the paint box filling the panel

    auto* icon = new QLabel(panel);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    icon->setGeometry(222, 12, 32, 32);

    // The name and version appear in bold to the right of the icon.
    text(QStringLiteral("Trovalix %1").arg(QLatin1String(ProgramVersion())), 260, 15, 12, true, white);
    block(panel, QRect(0, 54, 345, 2), lightYellow);

    QLabel* what = text(tr("Trovalix %1 is a compact explorer-like tool for quickly analyzing file and "
                                       "folder disk space.").arg(QLatin1String(ProgramVersion())),
                        40, 64, 11, false, white);
    WrapText(what, 297, 33);
    QLabel* howTo = text(tr("To use, simply select a drive or folder under the \"My Computer\" icon and "
                                        "then view a report, chart or summary. Sort reports by clicking column "
                                        "headings. Save reports, print reports, choose bar or pie charts, and "
                                        "refresh reports with the toolbar buttons."),
                         40, 98, 11, false, white);
    WrapText(howTo, 294, 70);

    block(panel, QRect(40, 177, 7, 7), aqua);
    text(tr("For more Trovalix help and information, visit:"), 56, 173, 11, true, white);
    block(panel, QRect(40, 217, 7, 7), aqua);
    text(tr("For custom software development services, visit:"), 56, 213, 11, true, white);

    // text() always makes a ClickableLabel, which is what makes this downcast valid. Every link
    // gets the same cursor and tooltip.
    auto link = [this](QLabel* label) {
        auto* clickable = static_cast<ClickableLabel*>(label);
        clickable->setCursor(Qt::WhatsThisCursor);
        clickable->setToolTip(tr("Click to visit the web site"));
        return clickable;
    };
    productPageLink = link(text(productPageAddress(), 55, 189, 11, true, lime));
    makerSiteLink = link(text(makerSiteAddress(), 55, 229, 11, true, lime));

    QLabel* notice1 = text(tr("Trovalix only reads the drives and folders it is shown; it never changes "
                                          "or removes a file. It is provided as is, without warranty of any kind."),
                           40, 253, 9, false, white);
    WrapText(notice1, 313, 41);
    QLabel* notice2 = text(tr("Copyright \u00a9 Quenmark. All rights reserved."), 40, 293, 9, false, white);
    WrapText(notice2, 313, 25);

    // The badges are links too. Each is a ClickableLabel holding a BadgePicture exactly its own
    // size, placed near the panel's top left. Because they are created last, they stack above the
    // earlier children.
    auto picture = [&](const QString& caption, int left, int top, int width, int height) {
        ClickableLabel* image = link(new ClickableLabel(panel));
        image->setPixmap(BadgePicture(caption, width, height));
        image->setGeometry(left, top, width, height);
        return image;
    };
    makerNamePicture = picture(QStringLiteral("Quenmark"), 17, 8, 41, 12);
    softwareToolsPicture = picture(QStringLiteral("Software tools"), 8, 20, 71, 13);
    servicesPicture = picture(QStringLiteral("Services"), 26, 34, 45, 12);
}

// adjustSize runs after the font and text are set, so the label fits its text before any wrapping.
// The label is then moved to the given place.
QLabel* AboutSheet::text(const QString& content, int left, int top, int pixelSize, bool bold, const QColor& colour)
{
    auto* label = new ClickableLabel(content, panel);
    label->setTextFormat(Qt::PlainText);
    label->setFont(SansFont(pixelSize, bold));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->adjustSize();
    label->move(left, top);
    return label;
}

bool AboutSheet::eventFilter(QObject* watched, QEvent* event)
{
    // contentsRect leaves out the panel's one-pixel sunken frame, so the paint box fills only the
    // inside.
    if (watched == panel && event->type() == QEvent::Resize)
        artwork->setGeometry(panel->contentsRect());
    // The event is passed on and never swallowed.
    return QWidget::eventFilter(watched, event);
}
