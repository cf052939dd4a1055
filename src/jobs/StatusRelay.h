#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

// Carries status texts from a working thread to the user-interface thread. Each
// text replaces the one before; the sink (on the object's thread) receives the
// latest text as soon as that thread gets to it, but not more often than the
// screen can show texts (every `interval` ms), so a fast worker neither floods
// the event queue nor keeps that thread busy with texts that nobody could read.
class StatusRelay : public QObject {
public:
    explicit StatusRelay(std::function<void(const QString&)> sink, QObject* parent = nullptr);

    // Any thread.
    void post(const QString& text);
    // The object's thread: hands the latest text not yet shown to the sink now.
    void flush();

    static constexpr int interval = 16;

private:
    void deliver(bool fromQueue);

    std::function<void(const QString&)> m_sink;
    QMutex m_mutex;
    QString m_text;
    bool m_hasText = false;
    bool m_queued = false;
    QElapsedTimer m_sinceShown; // the object's thread only
};
