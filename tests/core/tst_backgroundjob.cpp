// Work on a job's thread while the caller's thread goes on: its status texts,
// its one end, how a failure comes back, and that cancelled work delivers
// nothing.

#include "jobs/BackgroundJob.h"
#include "jobs/JobThread.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

class BackgroundJobTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsOnceAfterItsLastText();
    void failureComesBack_data();
    void failureComesBack();
    void cancelledWorkDeliversNothing();
};

void BackgroundJobTest::endsOnceAfterItsLastText()
{
    BackgroundJob job;
    QStringList shown;
    QList<JobOutcome> ends;
    qsizetype textsAtEnd = -1;
    connect(&job, &BackgroundJob::status, this, [&](const QString& text) { shown << text; });
    connect(&job, &BackgroundJob::finished, this, [&](const JobOutcome& outcome) {
        ends << outcome;
        textsAtEnd = shown.size();
    });
    QSemaphore go;
    auto result = std::make_shared<int>(0);
    job.start([&go, result](JobState& state) {
        go.acquire(); // held until the caller has gone on
        for (int i = 1; i <= 2000; ++i)
            state.post(QString::number(i));
        *result = 42;
    });
    // start() returns while the work waits.
    QVERIFY(job.isRunning());
    go.release();
    QTRY_COMPARE(ends.size(), 1);
    QVERIFY(!job.isRunning());
    QVERIFY(!ends.front().failed);
    QCOMPARE(*result, 42);
    // The latest text came before the end, and never an older text after a newer.
    QCOMPARE(textsAtEnd, shown.size());
    QCOMPARE(shown.back(), QStringLiteral("2000"));
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown[i - 1].toInt() < shown[i].toInt());
    QVERIFY(WaitForJobThreads(30000));
    QCoreApplication::processEvents();
    QCOMPARE(ends.size(), 1);
}

void BackgroundJobTest::failureComesBack_data()
{
    QTest::addColumn<int>("thrown"); // 0 runtime_error, 1 bad_alloc, 2 an int
    QTest::addColumn<bool>("outOfMemory");
    QTest::addColumn<QString>("error");
    QTest::newRow("an error") << 0 << false << QStringLiteral("disk on fire");
    QTest::newRow("out of memory") << 1 << true << QString();
    QTest::newRow("something else") << 2 << false << QString();
}

void BackgroundJobTest::failureComesBack()
{
    QFETCH(int, thrown);
    QFETCH(bool, outOfMemory);
    QFETCH(QString, error);
    BackgroundJob job;
    QSignalSpy ends(&job, &BackgroundJob::finished);
    job.start([thrown](JobState&) {
        if (thrown == 0)
            throw std::runtime_error("disk on fire");
        if (thrown == 1)
            throw std::bad_alloc();
        throw 7;
    });
    QTRY_COMPARE(ends.size(), 1);
    const JobOutcome outcome = ends.front().front().value<JobOutcome>();
    QVERIFY(outcome.failed);
    QCOMPARE(outcome.outOfMemory, outOfMemory);
    QCOMPARE(outcome.error, error);
}

void BackgroundJobTest::cancelledWorkDeliversNothing()
{
    BackgroundJob job;
    QSignalSpy ends(&job, &BackgroundJob::finished);
    QSignalSpy texts(&job, &BackgroundJob::status);
    QSemaphore entered;
    QSemaphore go;
    auto sawCancel = std::make_shared<std::atomic<bool>>(false);
    job.start([&entered, &go, sawCancel](JobState& state) {
        entered.release();
        go.acquire();
        *sawCancel = state.cancel.load();
        state.post(QStringLiteral("late"));
    });
    QVERIFY(entered.tryAcquire(1, 30000));
    QVERIFY(job.cancel());
    QVERIFY(!job.isRunning());
    QVERIFY(!job.cancel());
    go.release();
    QVERIFY(WaitForJobThreads(30000));
    QTest::qWait(50); // a frame or three: whatever was queued has come
    QVERIFY(*sawCancel);
    QCOMPARE(ends.size(), 0);
    QCOMPARE(texts.size(), 0);
}

QTEST_GUILESS_MAIN(BackgroundJobTest)
#include "tst_backgroundjob.moc"
