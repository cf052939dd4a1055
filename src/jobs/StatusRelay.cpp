/*
 * post() keeps only the latest text under the mutex and queues at most one delivery at a time
 * through m_queued. The queued delivery re-arms itself with a single-shot timer until interval ms
 * have passed since the last shown text. flush() hands the text over at once.
 */
#include "jobs/StatusRelay.h"

#include <QMetaObject>
#include <QTimer>

StatusRelay::StatusRelay(std::function<void(const QString&)> sink, QObject* parent)
    : QObject(parent), m_sink(std::move(sink))
{
}

void StatusRelay::post(const QString& text)
{
    QMutexLocker lock(&m_mutex);
    m_text = text;
    m_hasText = true;
    if (m_queued)
        return;
    m_queued = true;
    lock.unlock();
    QMetaObject::invokeMethod(this, [this] { deliver(true); }, Qt::QueuedConnection);
}

void StatusRelay::flush()
{
    deliver(false);
}

void StatusRelay::deliver(bool fromQueue)
{
    QMutexLocker lock(&m_mutex);
    if (fromQueue) {
        // With the last text shown 10 ms ago, wait is 6 and the delivery is re-armed; before
        // anything has been shown there is no wait.
        const qint64 wait = m_sinceShown.isValid() ? interval - m_sinceShown.elapsed() : 0;
        if (wait > 0 && m_hasText) {
            QTimer::singleShot(int(wait), this, [this] { deliver(true); }); // still queued
            return;
        }
        // Cleared even when flush() already took the text, so the next post() queues a fresh
        // delivery.
        m_queued = false;
    }
    if (!m_hasText)
        return;
    m_sinceShown.start();
    const QString text = std::move(m_text);
    m_text = QString();
    m_hasText = false;
    lock.unlock();
    if (m_sink)
        m_sink(text);
}
