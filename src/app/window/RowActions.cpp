#include "app/window/RowActions.h"

#include <QMimeData>

QUrl UrlOfPath(const QByteArray& path)
{
    // "/" stays as it is; every other byte outside the unreserved set is %XX.
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

QString PathText(const QByteArray& path)
{
    return QString::fromUtf8(path);
}

QMimeData* PathMimeData(const QByteArray& path)
{
    auto* data = new QMimeData;
    data->setText(PathText(path));
    data->setUrls({UrlOfPath(path)});
    return data;
}
