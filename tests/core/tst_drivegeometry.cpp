/*
 * Checks GetDriveGeometry and QueryDriveGeometry against what statvfs reports for the same mount
 * points, and checks that a failed GetDriveGeometry leaves its output arguments as they were.
 */
#include "scan/DriveGeometry.h"

#include <QTest>

#include <sys/statvfs.h>

class DriveGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesTheFileSystem();
    void failureWritesNothing();
};

void DriveGeometryTest::matchesTheFileSystem()
{
    for (const char* root : {"/", "/tmp", "/proc"}) {
        struct statvfs vfs {};
        QVERIFY(::statvfs(root, &vfs) == 0);
        // Block counts are in f_frsize units. When that is 0, f_bsize stands in, and the expected
        // byte totals are the counts times this unit.
        const unsigned long unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
        long double cluster = -1, total = -1, free = -1;
        QVERIFY(GetDriveGeometry(root, cluster, total, free));
        QCOMPARE(static_cast<double>(cluster), static_cast<double>(unit));
        QCOMPARE(static_cast<double>(total), static_cast<double>(vfs.f_blocks) * unit);
        // free bytes are all free bytes, not only the caller's share
        QVERIFY(free >= static_cast<long double>(vfs.f_bavail) * unit);

        DriveGeometry g;
        QVERIFY(QueryDriveGeometry(root, g));
        QCOMPARE(static_cast<double>(g.clusterSize), static_cast<double>(unit));
        QCOMPARE(static_cast<double>(g.totalBytes), static_cast<double>(vfs.f_blocks) * unit);
        // freeBytes counts every free block, f_bfree, including the blocks kept back for root.
        QCOMPARE(static_cast<double>(g.freeBytes), static_cast<double>(vfs.f_bfree) * unit);
        // what df calls available: the root's reserve left out
        QCOMPARE(static_cast<double>(g.availableBytes), static_cast<double>(vfs.f_bavail) * unit);
    }
}

void DriveGeometryTest::failureWritesNothing()
{
    // Distinct starting values show whether a failed call wrote any of the three.
    long double cluster = 1, total = 2, free = 3;
    QVERIFY(!GetDriveGeometry("/no/such/drive/", cluster, total, free));
    QVERIFY(!GetDriveGeometry("", cluster, total, free));
    QCOMPARE(static_cast<double>(cluster), 1.0);
    QCOMPARE(static_cast<double>(total), 2.0);
    QCOMPARE(static_cast<double>(free), 3.0);
}

QTEST_GUILESS_MAIN(DriveGeometryTest)
#include "tst_drivegeometry.moc"
