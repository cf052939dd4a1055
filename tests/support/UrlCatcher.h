#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Receives the addresses that the window hands to the desktop: install it with
// QDesktopServices::setUrlHandler(scheme, &catcher, "open").
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.push_back(url); }
};
