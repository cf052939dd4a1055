#include "report/DescriptorDevice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

class DescriptorDeviceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesEveryPieceInOrder();
    void keepsTheFirstFailure();
};

// Many small writes and a few larger than a block reach the file whole and in
// order, the last part once the device is finished.
void DescriptorDeviceTest::writesEveryPieceInOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    QByteArray expected;
    {
        DescriptorDevice device(fd);
        for (int i = 0; i < 40000; ++i) {
            const QByteArray piece = QByteArray::number(i) + ' ';
            QCOMPARE(device.write(piece), piece.size());
            expected += piece;
            if (i % 10000 == 0) {
                const QByteArray large(300 * 1024 + i, static_cast<char>('a' + i / 10000));
                QCOMPARE(device.write(large), large.size());
                expected += large;
            }
        }
        QCOMPARE(device.finish(), 0);
    }
    ::close(fd);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), expected);
}

// A write that fails (a full disk) is not passed over: it is kept, later
// writes are refused, and finishing reports it.
void DescriptorDeviceTest::keepsTheFirstFailure()
{
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    DescriptorDevice device(fd);
    const QByteArray block(512 * 1024, 'x');
    QCOMPARE(device.write(block), -1);
    QCOMPARE(device.error(), ENOSPC);
    QCOMPARE(device.write("more"), -1);
    QCOMPARE(device.finish(), ENOSPC);
    ::close(fd);
}

QTEST_GUILESS_MAIN(DescriptorDeviceTest)
#include "tst_descriptordevice.moc"
