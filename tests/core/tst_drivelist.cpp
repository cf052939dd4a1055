/*
 * Checks how mounts become the drive list. ParseMountInfo reads mountinfo-format text into
 * entries. ListDrives filters and describes those entries using the sys tree and label folder
 * given in DriveSources. DriveOfFolder finds the drive that holds a folder from a drive list and a
 * device lookup. Most cases run on text and folders built by a Fixture, so their results do not
 * depend on the machine; only systemDrives reads the real mounts.
 */
#include "report/ReportRow.h"
#include "navigation/DriveList.h"
#include "navigation/FolderDrive.h"
#include "support/Fixture.h"

#include <QTest>

class DriveListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parsesMountInfo();
    void listsFileSystemsThatHoldFiles();
    void driveTypeTexts_data();
    void driveTypeTexts();
    void nodePaths();
    void systemDrives();
    void driveOfFolder_data();
    void driveOfFolder();
};

void DriveListTest::parsesMountInfo()
{
    const QByteArray text = "36 35 98:0 /mnt1 /mnt/my\\040disk rw,noatime master:1 shared:7 - ext3 /dev/root rw\n"
                            "garbage line\n"
                            "\n"
                            "37 35 0:40 / /srv/share rw - cifs //Server/Share\\134x rw\n"
                            "38 35 0:41 / relative rw - tmpfs tmpfs rw\n";
    // Only two lines survive, because the garbage line, the blank line and the mount at a relative
    // path are dropped. The optional fields before the lone dash are skipped, 98:0 splits into
    // major and minor, and the octal escapes \040 and \134 decode to a space and a backslash.
    const QVector<MountEntry> entries = ParseMountInfo(text);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries[0].mountPoint, QByteArray("/mnt/my disk"));
    QCOMPARE(entries[0].fsType, QByteArray("ext3"));
    QCOMPARE(entries[0].source, QByteArray("/dev/root"));
    QCOMPARE(entries[0].major, 98u);
    QCOMPARE(entries[0].minor, 0u);
    QCOMPARE(entries[1].mountPoint, QByteArray("/srv/share"));
    QCOMPARE(entries[1].source, QByteArray("//Server/Share\\x"));
}

void DriveListTest::listsFileSystemsThatHoldFiles()
{
    Fixture f;
    for (const char* dir : {"disk", "usb", "cd", "ram", "under", "pseudo", "my space", "sys", "sys/dev",
                            "sys/dev/block", "sys/devices", "sys/devices/sdb", "sys/devices/sdb/sdb1", "labels"})
        f.mkdir(dir);
    f.file("hosts", 10);
    // The fake sys tree marks sdb as removable and links device 8:17 to its partition sdb1, so the
    // vfat mount on 8:17 comes out as a removable drive.
    f.file("sys/devices/sdb/removable", 0);
    QFile flag(QString::fromUtf8(f.path("sys/devices/sdb/removable")));
    QVERIFY(flag.open(QIODevice::WriteOnly));
    flag.write("1\n");
    flag.close();
    f.symlink("../../devices/sdb/sdb1", "sys/dev/block/8:17");
    // Label links name the device they point to. The escaped space in the first name is decoded,
    // and labels are shown in lower case.
    f.symlink("../../sda1", "labels/My\\x20Disk");
    f.symlink("../../sr0", "labels/CDROM");

    const QByteArray r = f.root();
    // Left out of the expected list are the cgroup2 mount, the two mounts under /proc and /dev,
    // hosts, which is a file, and gone, whose folder does not exist. net has no folder either but
    // is still listed as remote.
    const QByteArray info = "1 0 8:1 / " + r + "disk rw - ext4 /dev/sda1 rw\n"
        "2 0 8:17 / " + r + "usb rw - vfat /dev/sdb1 rw\n"
        "3 0 11:0 / " + r + "cd ro - iso9660 /dev/sr0 ro\n"
        "4 0 0:30 / " + r + "ram rw - tmpfs tmpfs rw\n"
        "5 0 0:31 / " + r + "net rw - nfs4 Server:/Export rw\n"
        "6 0 0:32 / " + r + "pseudo rw - cgroup2 cgroup2 rw\n"
        "7 0 0:33 / /proc/acpi rw - tmpfs tmpfs rw\n"
        "8 0 8:1 / " + r + "hosts rw - ext4 /dev/sda1 rw\n"
        "9 0 8:33 / " + r + "under rw - ext4 /dev/sdc1 rw\n"
        "10 0 0:35 / " + r + "under rw - tmpfs tmpfs rw\n"
        "11 0 8:49 / " + r + "gone rw - ext4 /dev/sdd1 rw\n"
        "12 0 8:65 / " + r + "my\\040space rw - ext4 /dev/sde1 rw\n"
        "13 0 0:36 / /dev/shm rw - tmpfs tmpfs rw\n";
    DriveSources sources;
    sources.mountInfo = info;
    sources.sysRoot = f.path("sys");
    sources.labelFolder = f.path("labels");
    const QVector<DriveEntry> drives = ListDrives(sources);

    const QString p = QString::fromUtf8(r);
    QStringList texts;
    QList<int> types;
    for (const DriveEntry& d : drives) {
        texts << d.text;
        types << d.type;
        QVERIFY(d.root.endsWith('/'));
    }
    // Drives come in root order. under is mounted twice and takes the later tmpfs mount, so it is
    // a RAM disk. Fixed, RAM and CD drives show a bracketed label, empty when there is none, but
    // the removable and remote drives do not, and the remote text is its source in lower case.
    QCOMPARE(texts, (QStringList{p + "cd [cdrom]", p + "disk [my disk]", p + "my space []",
                                 p + "net server:/export", p + "ram []", p + "under []", p + "usb"}));
    QCOMPARE(types, (QList<int>{CdRomDrive, FixedDrive, FixedDrive, RemoteDrive, RamDiskDrive, RamDiskDrive, RemovableDrive}));
    QCOMPARE(drives[2].root, r + "my space/");
    QCOMPARE(DriveImageIndex(CdRomDrive), int(CdRomImage));
    // Removable drives use the floppy icon, and RAM disks use the hard disk icon.
    QCOMPARE(DriveImageIndex(RemovableDrive), int(FloppyImage));
    QCOMPARE(DriveImageIndex(RemoteDrive), int(NetworkImage));
    QCOMPARE(DriveImageIndex(RamDiskDrive), int(HardDiskImage));
    QCOMPARE(DriveImageIndex(FixedDrive), int(HardDiskImage));
}

void DriveListTest::driveTypeTexts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    // Only the numbers 2 to 6 have names; 0, 1 and 7 all read as Unknown.
    QTest::newRow("0") << 0 << "Unknown";
    QTest::newRow("1") << 1 << "Unknown";
    QTest::newRow("removable") << 2 << "Removable drive";
    QTest::newRow("fixed") << 3 << "Fixed drive";
    QTest::newRow("remote") << 4 << "Remote drive";
    QTest::newRow("cd") << 5 << "CDROM drive";
    QTest::newRow("ram") << 6 << "RAM Disk";
    QTest::newRow("7") << 7 << "Unknown";
}

void DriveListTest::driveTypeTexts()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QCOMPARE(DriveTypeText(type), text);
}

void DriveListTest::nodePaths()
{
    QCOMPARE(DriveRootPath("/"), QByteArray("/"));
    // A trailing slash is added only when it is missing, so / stays as it is.
    QCOMPARE(DriveRootPath("/mnt/usb"), QByteArray("/mnt/usb/"));
    QCOMPARE(ChildFolderPath("/mnt/usb/", "Program Files"), QByteArray("/mnt/usb/Program Files/"));
    QCOMPARE(ChildFolderPath("/", "caf\xe9"), QByteArray("/caf\xe9/"));
    // A fixed drive adds its label in lower case in brackets, while a removable drive shows its
    // path alone.
    QCOMPARE(DriveNodeText("/", FixedDrive, QStringLiteral("SYSTEM"), "/dev/sda1"), QStringLiteral("/ [system]"));
    QCOMPARE(DriveNodeText("/media/stick", RemovableDrive, QStringLiteral("X"), "/dev/sdb1"), QStringLiteral("/media/stick"));
}

void DriveListTest::systemDrives()
{
    // Whatever this machine mounts: at least one drive, each a folder path, none
    // of the kernel's own, in mount point order.
    const QVector<DriveEntry> drives = ListSystemDrives();
    QVERIFY(!drives.isEmpty());
    for (qsizetype i = 0; i < drives.size(); ++i) {
        QVERIFY(drives[i].root.startsWith('/') && drives[i].root.endsWith('/'));
        QVERIFY(!drives[i].root.startsWith("/proc/") && !drives[i].root.startsWith("/sys/"));
        // The comparison is strictly less, so no mount point may appear twice.
        if (i > 0)
            QVERIFY(drives[i - 1].root < drives[i].root);
    }
}

void DriveListTest::driveOfFolder_data()
{
    // The machine: "/" on device 1 holding /home (device 2, not listed) and
    // /home/me/usb (device 3, listed); /mnt/gone is listed but not mounted.
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<int>("type");
    QTest::newRow("drive itself") << QByteArray("/") << QByteArray("/") << int(FixedDrive);
    QTest::newRow("folder on the root drive") << QByteArray("/usr/lib/") << QByteArray("/") << int(FixedDrive);
    QTest::newRow("deepest listed drive") << QByteArray("/home/me/usb/photos/") << QByteArray("/home/me/usb/")
                                          << int(RemovableDrive);
    // /home/ is on device 2, not the root's device 1, and is not listed, so its folders stop there
    // with an unknown type instead of reaching /.
    QTest::newRow("unlisted mount in between") << QByteArray("/home/me/docs/") << QByteArray("/home/")
                                               << int(UnknownDrive);
    QTest::newRow("unlisted mount point itself") << QByteArray("/home/") << QByteArray("/home/") << int(UnknownDrive);
    QTest::newRow("vanished folder") << QByteArray("/home/me/usb/old/") << QByteArray("/home/me/usb/")
                                     << int(RemovableDrive);
    // Prefixes match only at folder boundaries: usb2 is not under usb/, so it falls to the
    // unlisted /home/ mount.
    QTest::newRow("name that only starts alike") << QByteArray("/home/me/usb2/") << QByteArray("/home/")
                                                 << int(UnknownDrive);
    // /mnt/gone/ is missing from the device table but is listed, so a folder below it still maps
    // to that drive.
    QTest::newRow("drive not mounted") << QByteArray("/mnt/gone/x/") << QByteArray("/mnt/gone/") << int(RemoteDrive);
}

void DriveListTest::driveOfFolder()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, root);
    QFETCH(int, type);
    const QVector<DriveEntry> drives{{"/mnt/gone/", "gone", RemoteDrive},
                                     {"/home/me/usb/", "usb", RemovableDrive},
                                     {"/", "root", FixedDrive}};
    const QHash<QByteArray, quint64> devices{{"/", 1},         {"/usr/", 1},         {"/usr/lib/", 1},
                                             {"/mnt/", 1},      {"/home/", 2},        {"/home/me/", 2},
                                             {"/home/me/docs/", 2}, {"/home/me/usb2/", 2}, {"/home/me/usb/", 3},
                                             {"/home/me/usb/photos/", 3}};
    // Takes the place of asking for a folder's device, and paths missing from the table give
    // nullopt; the vanished folder and unmounted drive cases rely on this.
    const auto deviceOf = [&](const QByteArray& p) -> std::optional<quint64> {
        const auto found = devices.constFind(p);
        return found == devices.cend() ? std::nullopt : std::optional<quint64>(*found);
    };
    const FolderDrive drive = DriveOfFolder(path, drives, deviceOf);
    QCOMPARE(drive.root, root);
    QCOMPARE(int(drive.type), type);
}

QTEST_GUILESS_MAIN(DriveListTest)
#include "tst_drivelist.moc"
