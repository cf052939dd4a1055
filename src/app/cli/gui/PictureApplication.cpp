#include "app/cli/gui/PictureApplication.h"

namespace {

QtMessageHandler previousHandler = nullptr;

// The platform's notes about the session mean nothing to someone who asked for
// a picture or a PDF.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

PictureApplication::PictureApplication()
{
    if (QGuiApplication::instance())
        return;
    previousHandler = qInstallMessageHandler(quietHandler);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
}

PictureApplication::~PictureApplication() = default;
