#include "jobs/BackgroundWork.h"
#include "jobs/StatusRelay.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

class BackgroundWorkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eventsAreHandledWhileWorking();
    void failureComesBack();
    void relayShowsTheLatestText();
};

void BackgroundWorkTest::eventsAreHandledWhileWorking()
{
    // The work waits for a timer that only the waiting (user-interface) thread
    // can run: it ends in time only if that thread keeps handling events.
    std::atomic<bool> ticked{false};
    bool sawTick = false;
    Qt::HANDLE workThread = nullptr;
    QTimer::singleShot(20, [&] { ticked = true; });
    RunKeepingWindowPainted([&] {
        workThread = QThread::currentThreadId();
        QElapsedTimer clock;
        clock.start();
        while (!ticked && clock.elapsed() < 10000)
            QThread::msleep(1);
        sawTick = ticked;
    });
    QVERIFY(sawTick);
    QVERIFY(workThread != QThread::currentThreadId());
}

void BackgroundWorkTest::failureComesBack()
{
    bool caught = false;
    try {
        RunKeepingWindowPainted([] { throw std::runtime_error("full"); });
    } catch (const std::runtime_error& e) {
        caught = QByteArray(e.what()) == "full";
    }
    QVERIFY(caught);
}

void BackgroundWorkTest::relayShowsTheLatestText()
{
    QStringList shown;
    StatusRelay relay([&](const QString& text) { shown << text; });
    RunKeepingWindowPainted([&] {
        for (int i = 1; i <= 2000; ++i)
            relay.post(QString::number(i));
    });
    relay.flush();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.back(), QStringLiteral("2000"));
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown[i - 1].toInt() < shown[i].toInt()); // in order, never an older text after a newer
    // A delivery still queued finds nothing left to show.
    const qsizetype count = shown.size();
    QCoreApplication::processEvents();
    QCOMPARE(shown.size(), count);

    relay.post(QStringLiteral("later"));
    QTRY_COMPARE(shown.back(), QStringLiteral("later")); // within a frame
}

QTEST_MAIN(BackgroundWorkTest)
#include "tst_backgroundwork.moc"
