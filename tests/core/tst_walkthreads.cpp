#include "scan/walk/WalkQueue.h"
#include "scan/walk/WalkThreads.h"

#include <QTest>

#include <atomic>
#include <thread>

class WalkThreadsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tunedCount_data();
    void tunedCount();
    void onlyActiveThreadsTakeTasks();
};

// Samples over 50 ms; the figures are summed over the threads.
void WalkThreadsTest::tunedCount_data()
{
    QTest::addColumn<int>("threads");
    QTest::addColumn<double>("running");
    QTest::addColumn<double>("ready");
    QTest::addColumn<double>("idle");
    QTest::addColumn<int>("least");
    QTest::addColumn<int>("expected");

    // Cold cache: the threads sleep on the disk most of the time; blocked
    // three quarters of it or more, the count grows by two doublings at once.
    QTest::newRow("cold, quiet machine") << 2 << 0.02 << 0.0 << 0.0 << 2 << 8;
    QTest::newRow("cold, busy machine") << 4 << 0.02 << 0.1 << 0.0 << 2 << 16;
    QTest::newRow("cold, just over three quarters blocked") << 2 << 0.024 << 0.0 << 0.0 << 2 << 8;
    QTest::newRow("cold, short of three quarters") << 2 << 0.026 << 0.0 << 0.0 << 2 << 4;
    QTest::newRow("cold, more than half blocked") << 8 << 0.1 << 0.15 << 0.0 << 2 << 16;
    QTest::newRow("cold, near the most") << 16 << 0.02 << 0.1 << 0.0 << 2 << 32;
    QTest::newRow("cold, at the most") << 32 << 0.1 << 0.5 << 0.0 << 2 << 32;
    // Warm cache: running or waiting for a core.
    QTest::newRow("warm, quiet machine") << 2 << 0.095 << 0.0 << 0.0 << 2 << 2;
    QTest::newRow("warm, busy machine") << 2 << 0.02 << 0.075 << 0.0 << 2 << 2;
    QTest::newRow("warm after cold") << 16 << 0.1 << 0.68 << 0.0 << 2 << 8;
    QTest::newRow("never below the least") << 4 << 0.1 << 0.1 << 0.0 << 4 << 4;
    // Between the two: the count stays.
    QTest::newRow("a third of the time blocked") << 8 << 0.13 << 0.14 << 0.0 << 2 << 8;
    // Threads short of work: blocked or not, the count is not what holds the walk.
    QTest::newRow("short of work") << 8 << 0.02 << 0.0 << 0.3 << 2 << 8;
    QTest::newRow("short of work, warm") << 8 << 0.1 << 0.0 << 0.3 << 2 << 8;
}

void WalkThreadsTest::tunedCount()
{
    QFETCH(int, threads);
    QFETCH(double, running);
    QFETCH(double, ready);
    QFETCH(double, idle);
    QFETCH(int, least);
    QFETCH(int, expected);
    WalkSample sample;
    sample.threads = threads;
    sample.wall = 0.05;
    sample.running = running;
    sample.ready = ready;
    sample.idle = idle;
    QCOMPARE(TunedWalkThreads(sample, least, maxTunedWalkThreads), expected);

    sample.wall = 0; // no time passed: nothing to go by
    QCOMPARE(TunedWalkThreads(sample, least, maxTunedWalkThreads), threads);
}

// A thread beyond the active count takes nothing until the count grows, and a
// task given meanwhile goes to a thread that walks.
void WalkThreadsTest::onlyActiveThreadsTakeTasks()
{
    WalkQueue queue(3);
    queue.setActive(1);
    std::atomic<ino_t> takenByHelper{0};
    std::thread helper([&] {
        queue.enter(2);
        WalkTask task;
        while (queue.next(task, false, 2)) {
            takenByHelper = task.inode;
            queue.finish({});
        }
    });
    QTRY_VERIFY(queue.threadId(2) != 0);

    queue.begin();
    WalkTask first;
    first.inode = 7;
    queue.give(std::move(first));
    queue.finish({});
    WalkTask task;
    QVERIFY(queue.next(task, true, 0));
    QCOMPARE(task.inode, ino_t(7));
    queue.finish({1, 1});
    QVERIFY(!queue.next(task, true, 0));
    QCOMPARE(takenByHelper.load(), ino_t(0));
    QCOMPARE(queue.total(), (FolderSums{1, 1}));

    queue.setActive(3);
    queue.begin();
    WalkTask second;
    second.inode = 8;
    queue.give(std::move(second));
    queue.finish({});
    QTRY_COMPARE(takenByHelper.load(), ino_t(8));
    queue.stop();
    helper.join();
    QVERIFY(queue.waited(2, 0) >= 0);
}

QTEST_GUILESS_MAIN(WalkThreadsTest)
#include "tst_walkthreads.moc"
