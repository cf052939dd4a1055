/*
 * Tests the reader of version resources by building PE images in memory from a
 * VersionResourceLayout, reading them back, and comparing a text dump of the resulting VersionInfo
 * with the expected lines. Most slots come in pairs, where the `_data` slot adds named rows and
 * the slot of the same name fetches and checks one row. Reads go through one of three paths:
 * ReadVersionInfo over a MemoryByteSource, ParseVersionInfo on bare resource bytes, or a
 * VersionResource object that reads a named file and signals `changed`. Fixture supplies a scratch
 * folder for the cases that need real files, links, FIFOs or permissions. The helpers
 * typicalVersion, typicalPe and typicalDump form the shared baseline that most rows alter or
 * compare against.
 */
#include "version/ByteSource.h"
#include "report/FolderReport.h"
#include "format/LocaleFormat.h"
#include "version/PeVersionResource.h"
#include "version/Version.h"
#include "version/VersionInfoParser.h"
#include "support/Fixture.h"
#include "support/PeBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include "support/TestRows.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

// These declarations let PeFormat and VersionResourceLayout serve as QTest data columns and as
// QFETCH types.
Q_DECLARE_METATYPE(PeFormat)
Q_DECLARE_METATYPE(VersionResourceLayout)

namespace {

// The fifteen values as "Name=value" lines, empty ones left out: a readable
// whole-record comparison.
QString dump(const VersionInfo& info)
{
    // Each non-empty property becomes one line, so a default VersionInfo dumps to an empty string;
    // the rows use that as their sign that nothing was read.
    QStringList lines;
    const QMetaObject& meta = VersionInfo::staticMetaObject;
    // Starting at propertyOffset lists only VersionInfo's own properties, in declaration order.
    // The expected strings depend on that order, for example FileVersion before FileOS.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QString value = meta.property(i).readOnGadget(&info).toString();
        if (!value.isEmpty())
            lines << QString::fromLatin1(meta.property(i).name()) + QLatin1Char('=') + value;
    }
    // Lines are joined without a trailing newline, which is why each expected string ends on its
    // last value.
    return lines.join(QLatin1Char('\n'));
}

// A version resource as most real files carry it: fixed product version
// 4.0.0.950 and a string block 040904E4 whose product version reads 4.00.950.
VersionResourceLayout typicalVersion()
{
    VersionResourceLayout v;
    // The high word of each MS value is the first part of the version and the low word is the
    // second. The LS value holds the third and fourth parts, so 0x00040000 and 0x000003B6 give
    // 4.0.0.950.
    v.fileVersionMS = 0x00040000;
    v.fileVersionLS = 0x000003B6;
    v.productVersionMS = 0x00040000;
    v.productVersionLS = 0x000003B6;
    v.blocks = {{QStringLiteral("040904E4"),
                 {{QStringLiteral("CompanyName"), QStringLiteral("Quenmark")},
                  {QStringLiteral("FileVersion"), QStringLiteral("4.00.950 (not read)")},
                  {QStringLiteral("ProductVersion"), QStringLiteral("4.00.950")}}}};
    return v;
}

// This is the dump of typicalPe read as 0x0409 with code page 1252 (0x04E4), which selects block
// 040904E4. The FileOS and FileType texts come from the layout's default fixed fields, which
// typicalVersion leaves unset.
const char* typicalDump = "CompanyName=Quenmark\nFileVersion=4.0.0.950\nProductVersion=4.00.950\n"
                          "FileOS=Windows NT with 32 bit Windows\nFileType=Application";

// The returned PeFile also carries the offsets of its parts (versionOffset, peOffset and others),
// which truncated and damaged use to aim at exact bytes.
PeFile typicalPe(PeFormat format = PeFormat::Pe32)
{
    PeLayout layout;
    layout.format = format;
    layout.versionResource = BuildVersionResource(typicalVersion());
    return BuildPeFile(layout);
}

// The defaults match typicalDump's block. The bytes are read from memory, so no file is involved.
VersionInfo readBytes(const QByteArray& bytes, uint16_t language = 0x0409, uint16_t codePage = 1252)
{
    return ReadVersionInfo(MemoryByteSource(bytes.constData(), size_t(bytes.size())), language, codePage);
}

// Counts what a reader asks for.
class CountingSource : public MemoryByteSource {
public:
    using MemoryByteSource::MemoryByteSource;
    // Every call is counted and its half-open range [offset, offset + length) is recorded before
    // the base class reads. Reads that fail are therefore counted as well.
    bool read(uint64_t offset, size_t length, void* out) const override
    {
        ++reads;
        bytes += length;
        ranges.push_back({offset, offset + length});
        return MemoryByteSource::read(offset, length, out);
    }
    // These fields are mutable because read is const and the source is handed to the reader as a
    // const reference.
    mutable int reads = 0;
    mutable uint64_t bytes = 0;
    mutable std::vector<std::pair<uint64_t, uint64_t>> ranges;
};

} // namespace

// Qt Test runs each private slot as one test. A slot named with `_data` supplies the rows for the
// slot without that suffix.
class VersionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void values_data();
    void values();
    void fixedPartTexts_data();
    void fixedPartTexts();
    void languagesAndCodePages();
    void notVersionedFiles_data();
    void notVersionedFiles();
    void component_data();
    void component();
    void changesReadAgain();
    void defaults();
    void truncated_data();
    void truncated();
    void damaged_data();
    void damaged();
    void readsOnlyWhatItNeeds();
    void beyondFourGigabytes();
    void scanOnWorkerThread();
};

void VersionTest::values_data()
{
    QTest::addColumn<PeFormat>("format");
    QTest::addColumn<VersionResourceLayout>("version");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("expected");

    const VersionResourceLayout typical = typicalVersion();
    // Each of the next three rows is added once for PE32 and once for PE32+, so the width of the
    // headers must not change what is read.
    for (PeFormat format : {PeFormat::Pe32, PeFormat::Pe32Plus}) {
        const char* name = format == PeFormat::Pe32 ? "PE32" : "PE32+";
        QTest::addRow("%s: string table's product version over the fixed one", name)
            << format << typical << 0x0409 << 1252 << QString::fromLatin1(typicalDump);

        VersionResourceLayout v;
        v.blocks = {{QStringLiteral("040904B0"),
                     {{QStringLiteral("CompanyName"), QStringLiteral("Quenmark")},
                      {QStringLiteral("ProductVersion"), QStringLiteral("7.7")}}}};
        // The request 0x0409/1252 asks for block 040904E4, but only 040904B0 exists. No strings
        // are taken from another code page, and ProductVersion falls back to the fixed part.
        QTest::addRow("%s: only a block of another code page", name)
            << format << v << 0x0409 << 1252
            << QStringLiteral("FileVersion=1.2.3.4\nProductVersion=1.2.0.3\nFileOS=Windows NT with 32 bit Windows\n"
                              "FileType=Application");
        QTest::addRow("%s: that block chosen", name)
            << format << v << 0x0409 << 1200
            << QStringLiteral("CompanyName=Quenmark\nFileVersion=1.2.3.4\nProductVersion=7.7\n"
                              "FileOS=Windows NT with 32 bit Windows\nFileType=Application");
    }

    VersionResourceLayout noProduct = typical;
    noProduct.blocks[0].values.removeLast();
    QTest::newRow("block without ProductVersion")
        << PeFormat::Pe32 << noProduct << 0x0409 << 1252
        << QStringLiteral("CompanyName=Quenmark\nFileVersion=4.0.0.950\nProductVersion=4.0.0.950\n"
                          "FileOS=Windows NT with 32 bit Windows\nFileType=Application");

    VersionResourceLayout noFixed = typical;
    // Without the fixed part the whole resource yields nothing, even though the string block is
    // still present.
    noFixed.fixedPart = false;
    QTest::newRow("no fixed part: nothing, not even the strings") << PeFormat::Pe32Plus << noFixed << 0x0409 << 1252 << QString();

    VersionResourceLayout noStrings = typical;
    noStrings.blocks.clear();
    QTest::newRow("fixed part only")
        << PeFormat::Pe32 << noStrings << 0x0409 << 1252
        << QStringLiteral("FileVersion=4.0.0.950\nProductVersion=4.0.0.950\nFileOS=Windows NT with 32 bit Windows\n"
                          "FileType=Application");

    VersionResourceLayout twoBlocks = typical;
    // The block holding "wrong" is listed first but has the unrequested key 040904B0. Blocks are
    // therefore chosen by key, not by position.
    twoBlocks.blocks.prepend({QStringLiteral("040904B0"), {{QStringLiteral("ProductVersion"), QStringLiteral("wrong")}}});
    QTest::newRow("the chosen of two blocks") << PeFormat::Pe32 << twoBlocks << 0x0409 << 1252 << QString::fromLatin1(typicalDump);

    VersionResourceLayout allKeys;
    // Each 16-bit half becomes 65535, so the dump shows the largest value in all four parts.
    allKeys.fileVersionMS = allKeys.fileVersionLS = allKeys.productVersionMS = allKeys.productVersionLS = 0xFFFFFFFF;
    allKeys.fileOS = 4;
    allKeys.fileType = 4;
    allKeys.fileSubType = 3;
    // Keys are matched without regard to case, as the platform does.
    allKeys.blocks = {{QStringLiteral("0c0c03a4"),
                       {{QStringLiteral("Comment"), QStringLiteral("c")},
                        {QStringLiteral("COMPANYNAME"), QStringLiteral("Ärger GmbH 株式会社 \U0001F600")},
                        {QStringLiteral("FileDescription"), QStringLiteral("fd")},
                        {QStringLiteral("InternalName"), QStringLiteral("in")},
                        {QStringLiteral("LegalCopyright"), QStringLiteral("lc")},
                        {QStringLiteral("LegalTrademarks"), QStringLiteral("lt")},
                        {QStringLiteral("OriginalFilename"), QStringLiteral("of")},
                        {QStringLiteral("PrivateBuild"), QStringLiteral("pb")},
                        {QStringLiteral("ProductName"), QStringLiteral("pn")},
                        {QStringLiteral("productversion"), QStringLiteral("pv")},
                        {QStringLiteral("SpecialBuild"), QStringLiteral("sb")},
                        {QStringLiteral("Comments"), QStringLiteral("not a key of ours")}}}};
    // Language 0x0C0C and code page 932 (0x3A4) form key 0C0C03A4, while the block is written as
    // 0c0c03a4, so block keys are also matched regardless of case. The dump uses the property
    // names LegalTradeMarks and OriginalFileName whatever the spelling in the resource.
    QTest::newRow("every key, Canadian French and Japanese, largest numbers")
        << PeFormat::Pe32Plus << allKeys << 0x0C0C << 932
        << QStringLiteral("Comment=c\nCompanyName=Ärger GmbH 株式会社 \U0001F600\nFileDescription=fd\n"
                          "FileVersion=65535.65535.65535.65535\nInternalName=in\nLegalCopyright=lc\nLegalTradeMarks=lt\n"
                          "OriginalFileName=of\nPrivateBuild=pb\nProductName=pn\nProductVersion=pv\nSpecialBuild=sb\n"
                          "FileOS=32 bit Windows\nFileType=Font\nFileSubType=TrueType");
}

void VersionTest::values()
{
    QFETCH(PeFormat, format);
    QFETCH(VersionResourceLayout, version);
    QFETCH(int, language);
    QFETCH(int, codePage);
    QFETCH(QString, expected);
    PeLayout layout;
    layout.format = format;
    layout.versionResource = BuildVersionResource(version);
    // The whole dump is compared, so any field that is extra, missing or reordered fails the row.
    QCOMPARE(dump(readBytes(BuildPeFile(layout).bytes, uint16_t(language), uint16_t(codePage))), expected);
}

void VersionTest::fixedPartTexts_data()
{
    QTest::addColumn<uint>("os");
    QTest::addColumn<uint>("type");
    QTest::addColumn<uint>("subtype");
    QTest::addColumn<QString>("expected");
    // `texts` holds the OS, type and subtype texts joined by '|'. Per these rows, a subtype text
    // appears only for types 3 and 4, and any combination outside the table reads as "Unknown".
    struct Case { uint os, type, subtype; const char* texts; };
    const Case cases[] = {
        {0x00001, 1, 5, "Windows 3.0 or later|Application|"},
        {0x00002, 2, 0, "16 bit OS/2 Presentation Manager|Dynamic-Link Library|"},
        {0x00003, 3, 1, "32 bit OS/2 Presentation Manager|Device Driver|Printer"},
        {0x00004, 3, 2, "32 bit Windows|Device Driver|Keyboard"},
        {0x10000, 3, 3, "MS-Dos|Device Driver|Language"},
        {0x10001, 3, 4, "Windows 3.0 or later with MS-Dos|Device Driver|Display"},
        {0x10004, 3, 5, "32 bit Windows with MS-Dos|Device Driver|Mouse"},
        {0x20000, 3, 6, "16 bit OS/2|Device Driver|Network"},
        {0x20002, 3, 7, "16 bit OS/2 with Presentation Manager|Device Driver|System"},
        {0x30000, 3, 8, "32 bit OS/2|Device Driver|Installable"},
        {0x30003, 3, 9, "32 bit OS/2 with Presentation Manager|Device Driver|Sound"},
        {0x40000, 3, 10, "Windows NT|Device Driver|Communications"},
        {0x40004, 3, 11, "Windows NT with 32 bit Windows|Device Driver|Unknown"},
        {0x00000, 4, 1, "Unknown|Font|Raster"},
        {0x00005, 4, 2, "Unknown|Font|Vector"},
        {0x40001, 4, 3, "Unknown|Font|TrueType"},
        {0x50000, 4, 0, "Unknown|Font|Unknown"},
        {0x40004, 5, 3, "Windows NT with 32 bit Windows|Virtual Device Driver|"},
        {0x40004, 7, 3, "Windows NT with 32 bit Windows|Static-Link Library|"},
        {0x40004, 0, 3, "Windows NT with 32 bit Windows|Unknown|"},
        {0x40004, 6, 3, "Windows NT with 32 bit Windows|Unknown|"},
        {0xFFFFFFFF, 0xFFFFFFFF, 3, "Unknown|Unknown|"},
    };
    for (const Case& c : cases)
        QTest::addRow("os %x type %u subtype %u", c.os, c.type, c.subtype)
            << c.os << c.type << c.subtype << QString::fromLatin1(c.texts);
}

void VersionTest::fixedPartTexts()
{
    QFETCH(uint, os);
    QFETCH(uint, type);
    QFETCH(uint, subtype);
    QFETCH(QString, expected);
    VersionResourceLayout v;
    v.fileOS = os;
    v.fileType = type;
    v.fileSubType = subtype;
    // ParseVersionInfo takes the resource bytes alone, with no PE around them. The layout has no
    // blocks, so only the fixed part is parsed.
    const VersionInfo info = ParseVersionInfo(BuildVersionResource(v), 0x0409, 1252);
    QCOMPARE(info.FileOS + '|' + info.FileType + '|' + info.FileSubType, expected);
}

void VersionTest::languagesAndCodePages()
{
    // Entries are listed in the order of the Language enum; the loop pairs index i with
    // Language(i).
    const uint16_t ids[LanguageCount] = {
        0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B, 0x040C,
        0x040D, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418,
        0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0804, 0x0807, 0x0809,
        0x080A, 0x080C, 0x0810, 0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C,
    };
    for (int i = 0; i < LanguageCount; ++i)
        QCOMPARE(LanguageId(Language(i)), ids[i]);
    // Checking the count makes sure a language added to the enum cannot go untested by this table.
    QCOMPARE(LanguageCount, 45);
    QCOMPARE(LanguageId(Language::USEnglish), 0x0409);
    QCOMPARE(LanguageId(Language::Bahasa), 0x0421);

    // Index 0 is code page 0, which the key "100C0000" below ties to CharacterSet::ASCII.
    const uint16_t pages[CharacterSetCount] = {0, 932, 949, 950, 1200, 1250, 1251, 1252, 1253, 1254, 1255, 1256};
    for (int i = 0; i < CharacterSetCount; ++i)
        QCOMPARE(CodePage(CharacterSet(i)), pages[i]);
    QCOMPARE(CodePage(CharacterSet::Multilingual), 1252);

    // A key is four upper-case hex digits of the language followed by four of the code page. For
    // example, 0x0409 and 1252 (0x04E4) give 040904E4.
    QCOMPARE(StringBlockKey(LanguageId(Language::USEnglish), CodePage(CharacterSet::Multilingual)), "040904E4");
    QCOMPARE(StringBlockKey(LanguageId(Language::SwissFrench), CodePage(CharacterSet::ASCII)), "100C0000");
    QCOMPARE(StringBlockKey(LanguageId(Language::CanadianFrench), CodePage(CharacterSet::Japan)), "0C0C03A4");
}

void VersionTest::notVersionedFiles_data()
{
    // Names are taken relative to the fixture unless they start with '/' or are empty; "self" is
    // replaced by this program's path.
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("text file") << QByteArray("notes.txt");
    QTest::newRow("empty file") << QByteArray("empty");
    QTest::newRow("just MZ") << QByteArray("mz");
    QTest::newRow("folder") << QByteArray("folder");
    QTest::newRow("folder, with a slash") << QByteArray("folder/");
    QTest::newRow("FIFO without a writer") << QByteArray("fifo");
    QTest::newRow("character device") << QByteArray("/dev/null");
    QTest::newRow("endless character device") << QByteArray("/dev/zero");
    QTest::newRow("missing") << QByteArray("missing.dll");
    QTest::newRow("empty name") << QByteArray("");
    QTest::newRow("this test program (ELF)") << QByteArray("self");
    QTest::newRow("PE without resources") << QByteArray("plain.dll");
    QTest::newRow("PE with other resources only") << QByteArray("manifest.dll");
    QTest::newRow("PE cut short") << QByteArray("cut.dll");
    QTest::newRow("PE without read permission") << QByteArray("locked.dll");
    QTest::newRow("link loop") << QByteArray("loop");
}

void VersionTest::notVersionedFiles()
{
    QFETCH(QByteArray, name);
    Fixture fx;
    fx.write("notes.txt", "ProductVersion 4.00.950\n");
    fx.write("empty", {});
    fx.write("mz", "MZ");
    fx.mkdir("folder");
    // No writer is ever opened, so this row passes only if the reader returns for such a FIFO.
    QCOMPARE(::mkfifo(fx.path("fifo").constData(), 0644), 0);
    PeLayout layout;
    // A layout with no resource section gives plain.dll. The same layout with a resource section
    // but no version resource gives manifest.dll.
    layout.resourceSection = false;
    fx.write("plain.dll", BuildPeFile(layout).bytes);
    layout.resourceSection = true;
    fx.write("manifest.dll", BuildPeFile(layout).bytes);
    const PeFile full = typicalPe();
    // The copy ends 60 bytes into the version resource, so the headers and directories are intact
    // but the resource is not.
    fx.write("cut.dll", full.bytes.left(qsizetype(full.versionOffset + 60)));
    fx.write("locked.dll", full.bytes);
    // Mode 0 removes read permission. A process that may override permissions would read the file
    // anyway, which is why that row is skipped when the override cannot be dropped.
    fx.chmod("locked.dll", 0);
    // This link points to itself, so following it can never reach a file.
    fx.symlink("loop", "loop");

    // An empty name is passed on as is instead of being turned into the fixture's folder.
    QByteArray path = name.startsWith('/') || name.isEmpty() ? name : fx.path(name);
    if (name == "self")
        path = VersionResource::executablePath();
    const bool locked = name == "locked.dll";
    if (locked && !DropPermissionOverride())
        QSKIP("cannot drop the permission override");

    VersionResource resource;
    QSignalSpy changes(&resource, &VersionResource::changed);
    // The second call therefore changes the name from one value to another. Both calls fire
    // `changed` even though neither yields values.
    resource.setFileName(fx.path("app.exe")); // missing too; then the file under test
    resource.setFileName(path);
    QCOMPARE(changes.count(), 2);
    QCOMPARE(resource.fileName(), path);
    QCOMPARE(dump(resource.versionInfo()), QString());
    // The record must equal a default one, not just dump empty.
    QCOMPARE(resource.versionInfo(), VersionInfo());
    if (locked) {
        // The same file reads once it may be read.
        fx.chmod("locked.dll", 0644);
        // Setting the same name again reads the file again, now that it is readable.
        resource.setFileName(path);
        QCOMPARE(resource.versionInfo().ProductVersion, "4.00.950");
    }
}

void VersionTest::component_data()
{
    QTest::addColumn<PeFormat>("format");
    QTest::newRow("PE32") << PeFormat::Pe32;
    QTest::newRow("PE32+") << PeFormat::Pe32Plus;
}

void VersionTest::component()
{
    QFETCH(PeFormat, format);
    Fixture fx;
    fx.write("app.exe", typicalPe(format).bytes);
    // The link is named second, so it points at app.exe.
    fx.symlink("app.exe", "link.exe");

    VersionResource resource;
    resource.setFileName(fx.path("app.exe"));
    QCOMPARE(dump(resource.versionInfo()), QString::fromLatin1(typicalDump));
    // A link reads as the file it leads to.
    resource.setFileName(fx.path("link.exe"));
    QCOMPARE(resource.versionInfo().ProductVersion, "4.00.950");
}

void VersionTest::changesReadAgain()
{
    Fixture fx;
    VersionResourceLayout v = typicalVersion();
    // Two more blocks are added, each with only ProductVersion: German with code page 1252
    // (040704E4) and US English with Unicode (040904B0).
    v.blocks.push_back({QStringLiteral("040704E4"), {{QStringLiteral("ProductVersion"), QStringLiteral("4,00,950")}}});
    v.blocks.push_back({QStringLiteral("040904B0"), {{QStringLiteral("ProductVersion"), QStringLiteral("4.00.950 U")}}});
    PeLayout layout;
    layout.versionResource = BuildVersionResource(v);
    fx.write("app.exe", BuildPeFile(layout).bytes);

    VersionResource resource;
    QSignalSpy changes(&resource, &VersionResource::changed);
    QList<QByteArray> seenNames;
    // This handler is connected after the spy and records the name and ProductVersion at the
    // moment of the signal. seenNames thus shows whether the values were already updated when
    // `changed` fired.
    connect(&resource, &VersionResource::changed, this, [&] {
        // Fired after the values are read.
        seenNames << resource.fileName() + ' ' + resource.versionInfo().ProductVersion.toUtf8();
    });
    resource.setFileName(fx.path("app.exe"));
    QCOMPARE(resource.versionInfo().ProductVersion, "4.00.950");

    // The same name again reads the file again and fires again.
    v.blocks[0].values.last().second = QStringLiteral("5.0");
    layout.versionResource = BuildVersionResource(v);
    fx.write("app.exe", BuildPeFile(layout).bytes);
    resource.setFileName(fx.path("app.exe"));
    QCOMPARE(resource.versionInfo().ProductVersion, "5.0");
    // The first setFileName fired once and setting the same name again fired a second time.
    QCOMPARE(changes.count(), 2);

    // A change of language alone reads again with the new key 040704E4.
    resource.setLanguage(Language::German);
    QCOMPARE(resource.language(), Language::German);
    QCOMPARE(resource.versionInfo().ProductVersion, "4,00,950");
    // CompanyName is empty because that block lacks it and the fixed part offers nothing for it.
    QCOMPARE(resource.versionInfo().CompanyName, "");
    resource.setCharacterSet(CharacterSet::Unicode);
    QCOMPARE(resource.characterSet(), CharacterSet::Unicode);
    QCOMPARE(resource.versionInfo().ProductVersion, "4.0.0.950"); // no 040704B0 block
    resource.setLanguage(Language::USEnglish);
    QCOMPARE(resource.versionInfo().ProductVersion, "4.00.950 U");
    // The five signals are two from setFileName, one from each of the two setLanguage calls, and
    // one from setCharacterSet.
    QCOMPARE(changes.count(), 5);
    QCOMPARE(seenNames.first(), fx.path("app.exe") + " 4.00.950");
    QCOMPARE(seenNames.last(), fx.path("app.exe") + " 4.00.950 U");

    // The properties are reachable by name too.
    QCOMPARE(resource.property("fileName").toByteArray(), fx.path("app.exe"));
    // setProperty returns true for a declared property. Writing through the meta-object also reads
    // the file again and signals, which is the sixth change.
    QVERIFY(resource.setProperty("fileName", QByteArray("/nonexistent")));
    QCOMPARE(resource.versionInfo().ProductVersion, "");
    QCOMPARE(changes.count(), 6);
}

void VersionTest::defaults()
{
    VersionResource resource;
    QVERIFY(!resource.fileName().isEmpty());
    // The default name is the running program's path, encoded with QFile::encodeName.
    QCOMPARE(resource.fileName(), QFile::encodeName(QCoreApplication::applicationFilePath()));
    QCOMPARE(resource.language(), Language::USEnglish);
    QCOMPARE(resource.characterSet(), CharacterSet::Multilingual);
    // isFileNameStored is false while the name equals that default, and true otherwise.
    QVERIFY(!resource.isFileNameStored());
    QCOMPARE(resource.versionInfo(), VersionInfo()); // this program is no PE file

    resource.setFileName("/nonexistent");
    QVERIFY(resource.isFileNameStored());
    resource.setFileName(QFile::encodeName(QCoreApplication::applicationFilePath()));
    QVERIFY(!resource.isFileNameStored());
    // The comparison is exact: another spelling of the same file counts as different.
    resource.setFileName(QFile::encodeName(QCoreApplication::applicationFilePath()).toUpper());
    QVERIFY(resource.isFileNameStored());
}

void VersionTest::truncated_data()
{
    // These rows are the same two formats that component uses.
    component_data();
}

void VersionTest::truncated()
{
    // Every prefix of the file: nothing until the whole version resource is
    // there, then everything.
    QFETCH(PeFormat, format);
    const PeFile pe = typicalPe(format);
    // `needed` is the file offset of the resource plus its full size. Every shorter prefix must
    // read as nothing, even one that already holds the fixed part.
    const qsizetype needed = qsizetype(pe.versionOffset) + BuildVersionResource(typicalVersion()).size();
    // Every length from 0 up to the full size is tried, including the empty prefix.
    for (qsizetype length = 0; length <= pe.bytes.size(); ++length) {
        const QString values = dump(readBytes(pe.bytes.left(length)));
        // On failure the message shows the prefix length and whatever values leaked.
        if (length < needed)
            QVERIFY2(values.isEmpty(), qPrintable(QStringLiteral("%1 bytes: %2").arg(length).arg(values)));
        else
            QCOMPARE(values, QString::fromLatin1(typicalDump));
    }
}

void VersionTest::damaged_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("size");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("expected");
    // This null QString compares equal to the dump of an empty record.
    const QString none;
    const QString all = QString::fromLatin1(typicalDump);
    const QString fixedOnly = QStringLiteral("FileVersion=4.0.0.950\nProductVersion=4.0.0.950\n"
                                             "FileOS=Windows NT with 32 bit Windows\nFileType=Application");
    // field: a part of the file (see damage()) plus a byte offset into it.
    QTest::newRow("PE header offset past the end") << "dos+60" << 4 << 0x7FFFFFF0u << none;
    QTest::newRow("PE header offset at the very end") << "dos+60" << 4 << 0xFFFFFFFFu << none;
    QTest::newRow("no PE signature") << "pe+0" << 4 << 0x00004551u << none;
    QTest::newRow("unknown optional header") << "optional+0" << 2 << 0x10Cu << none;
    QTest::newRow("optional header too short") << "pe+20" << 2 << 16u << none;
    QTest::newRow("no resource table entry") << "optional+92" << 4 << 2u << none;
    QTest::newRow("no sections") << "pe+6" << 2 << 0u << none;
    QTest::newRow("65535 sections") << "pe+6" << 2 << 0xFFFFu << none;
    QTest::newRow("resource table at the top of the address space") << "optional+112" << 4 << 0xFFFFFFF0u << none;
    QTest::newRow("resource section past the end") << "rsrcsection+20" << 4 << 0xFFFFFF00u << none;
    QTest::newRow("resource section at offset 0") << "rsrcsection+20" << 4 << 0u << none;
    QTest::newRow("resource section with no bytes in the file") << "rsrcsection+16" << 4 << 0u << none;
    // A section size larger than the file does not stop reading, since the resource itself lies
    // within the file.
    QTest::newRow("resource section claiming 4 GiB") << "rsrcsection+16" << 4 << 0xFFFFFFFFu << all;
    QTest::newRow("65535 named types and 65535 IDs") << "typedir+12" << 4 << 0xFFFFFFFFu << none;
    QTest::newRow("version type leading to the root") << "typedir+28" << 4 << 0x80000000u << none;
    QTest::newRow("version type leading to a data entry") << "typedir+28" << 4 << 0x00000010u << none;
    QTest::newRow("version type past the end") << "typedir+28" << 4 << 0xFFFFFFFFu << none;
    // With the name entry changed to ID 2 and no ID 1 present, the remaining version entry is
    // still used.
    QTest::newRow("version ID 2 is taken when there is no 1") << "namedir+16" << 4 << 2u << all;
    QTest::newRow("language entry leading to a directory") << "languagedir+20" << 4 << 0x80000000u << none;
    QTest::newRow("language entry past the end") << "languagedir+20" << 4 << 0x7FFFFFF0u << none;
    QTest::newRow("resource at the top of the address space") << "dataentry+0" << 4 << 0xFFFFFFF0u << none;
    QTest::newRow("resource of 4 GiB") << "dataentry+4" << 4 << 0xFFFFFFFFu << none;
    QTest::newRow("resource of no bytes") << "dataentry+4" << 4 << 0u << none;
    // 92 bytes keep the fixed part while 91 do not, so the fixed part ends 92 bytes into the
    // resource.
    QTest::newRow("resource cut to its fixed part") << "dataentry+4" << 4 << 92u << fixedOnly;
    QTest::newRow("resource cut inside its fixed part") << "dataentry+4" << 4 << 91u << none;
    QTest::newRow("root of length 0") << "version+0" << 2 << 0u << none;
    QTest::newRow("root of length 5") << "version+0" << 2 << 5u << none;
    // A root length larger than the resource still reads every value.
    QTest::newRow("root longer than the resource") << "version+0" << 2 << 0xFFFFu << all;
    QTest::newRow("root cut to its fixed part") << "version+0" << 2 << 92u << fixedOnly;
    QTest::newRow("no fixed part") << "version+2" << 2 << 0u << none;
    QTest::newRow("fixed part too short") << "version+2" << 2 << 51u << none;
    QTest::newRow("fixed part longer than the root") << "version+2" << 2 << 0xFFFFu << none;
    QTest::newRow("string file info of length 0") << "version+92" << 2 << 0u << fixedOnly;
    QTest::newRow("string file info of length 1") << "version+92" << 2 << 1u << fixedOnly;
    QTest::newRow("string file info of another name") << "version+98" << 2 << uint('X') << fixedOnly;
    QTest::newRow("string file info's key without its end") << "version+92" << 2 << 34u << fixedOnly;
    QTest::newRow("string file info as long as the root") << "version+92" << 2 << 0xFFFFu << all;
    QTest::newRow("string table of length 6") << "version+128" << 2 << 6u << fixedOnly;
    QTest::newRow("string table with a text value") << "version+130" << 2 << 0x7FFFu << fixedOnly;
}

void VersionTest::damaged()
{
    QFETCH(QString, field);
    QFETCH(int, size);
    QFETCH(uint, value);
    QFETCH(QString, expected);
    // Each row is applied to both formats, and each pass starts from a fresh image.
    for (PeFormat format : {PeFormat::Pe32, PeFormat::Pe32Plus}) {
        const PeFile pe = typicalPe(format);
        const QStringList parts = field.split('+');
        uint64_t base = 0;
        const QString part = parts[0];
        if (part == "pe")
            base = pe.peOffset; // the signature, then the COFF header
        else if (part == "optional")
            base = pe.optionalOffset + (format == PeFormat::Pe32Plus && parts[1].toInt() >= 92 ? 16 : 0);
        else if (part == "rsrcsection")
            base = pe.sectionTableOffset + 40;
        else if (part == "typedir")
            base = pe.typeDirectoryOffset;
        else if (part == "namedir")
            base = pe.nameDirectoryOffset;
        else if (part == "languagedir")
            base = pe.languageDirectoryOffset;
        else if (part == "dataentry")
            base = pe.dataEntryOffset;
        else if (part == "version")
            base = pe.versionOffset;
        // `at` is not range-checked, so the offsets in the rows must fall inside the image built
        // for both formats.
        const qsizetype at = qsizetype(base + parts[1].toUInt());
        QByteArray bytes = pe.bytes;
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
        QCOMPARE(dump(readBytes(bytes)), expected);
    }
}

void VersionTest::readsOnlyWhatItNeeds()
{
    // 16 MiB of code before the resources: none of it is read.
    PeLayout layout;
    layout.format = PeFormat::Pe32Plus;
    // The 16 MiB of code sit between the headers and the resources.
    layout.codeSize = 16 * 1024 * 1024;
    layout.versionResource = BuildVersionResource(typicalVersion());
    const PeFile pe = BuildPeFile(layout);
    const CountingSource source(pe.bytes.constData(), size_t(pe.bytes.size()));
    QCOMPARE(dump(ReadVersionInfo(source, 0x0409, 1252)), QString::fromLatin1(typicalDump));
    // DOS header, PE headers, section table, three directories (header and
    // entries each), the data entry, the resource.
    QVERIFY2(source.reads <= 11, qPrintable(QString::number(source.reads)));
    // At most 1024 bytes of headers may be read on top of the resource itself.
    QVERIFY2(source.bytes <= 1024 + uint64_t(layout.versionResource.size()), qPrintable(QString::number(source.bytes)));
    // Each recorded range must end within the first 0x200 bytes or start at or after the
    // resources, so no byte of code is read.
    for (const auto& [from, to] : source.ranges)
        QVERIFY(to <= 0x200 || from >= pe.resourceOffset);

    // A file that is not PE costs one read.
    const QByteArray text(1 << 20, 'x');
    const CountingSource plain(text.constData(), size_t(text.size()));
    QCOMPARE(FindVersionResource(plain), QByteArray());
    QCOMPARE(plain.reads, 1);
}

void VersionTest::beyondFourGigabytes()
{
    // The resources of a sparse 4 GiB file lie at its end.
    Fixture fx;
    PeLayout layout;
    // The resources are placed just below the 32-bit limit, so offsets computed from them near
    // that limit need 64-bit arithmetic.
    layout.resourceFileOffset = 0xFFFFF000u;
    layout.versionResource = BuildVersionResource(typicalVersion());
    const PeFile pe = BuildPeFile(layout);
    // The sparse file gets this size without its bytes being written. The headers then go at
    // offset 0 and the resources at the far offset.
    fx.sparse("big.dll", int64_t(layout.resourceFileOffset));
    fx.writeAt("big.dll", 0, pe.bytes);
    fx.writeAt("big.dll", int64_t(layout.resourceFileOffset), pe.resources);
    VersionResource resource;
    resource.setFileName(fx.path("big.dll"));
    QCOMPARE(dump(resource.versionInfo()), QString::fromLatin1(typicalDump));

    // Its last byte gone: nothing (the read is checked against the size).
    QCOMPARE(::truncate(fx.path("big.dll").constData(), int64_t(pe.versionOffset) + 100), 0);
    resource.setFileName(fx.path("big.dll"));
    QCOMPARE(resource.versionInfo(), VersionInfo());
}

void VersionTest::scanOnWorkerThread()
{
    Fixture fx;
    // The folder holds one versioned file, a text file, a folder named like a DLL, two links and a
    // FIFO.
    fx.write("app.exe", typicalPe(PeFormat::Pe32Plus).bytes);
    fx.write("notes.txt", "text");
    fx.mkdir("sub.dll");
    // Links are rows of their own, never the file they lead to: not inside the
    // folder, and not outside it.
    fx.symlink("app.exe", "link.exe");
    Fixture outside;
    outside.write("other.exe", typicalPe(PeFormat::Pe32).bytes);
    fx.symlink(outside.path("other.exe"), "outside.exe");
    // A FIFO named .exe checks that the scan does not try to read its contents as a program.
    QCOMPARE(::mkfifo(fx.path("pipe.exe").constData(), 0600), 0);
    ScanRequest request;
    request.path = fx.root();
    // The cluster size fills in the request's geometry, and versionInfo turns on the version
    // column.
    request.geometry.clusterSize = 4096;
    request.options.versionInfo = true;
    request.version = ProductVersionCallback(); // made here, used on the scanning thread
    ScanResult result;
    // ScanFolder runs entirely on the worker thread. The join finishes before `result` is read, so
    // the two threads never touch it at once.
    std::thread worker([&] { result = ScanFolder(request, DisplayUnit(), SortState(), LocaleFormat(QLocale(QStringLiteral("en_US")))); });
    worker.join();
    QStringList versions;
    for (const ReportRow& row : result.rows)
        versions << row.name() + '=' + ShownText(row, VersionColumn);
    // Sorting makes the comparison independent of the order the scan returns rows in.
    versions.sort();
    QCOMPARE(versions,
             (QStringList{"app.exe=4.00.950", "link.exe=", "notes.txt=", "outside.exe=", "pipe.exe=", "sub.dll="}));
}

// This main creates a QCoreApplication without a GUI, which applicationFilePath in defaults needs.
// The moc include is required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(VersionTest)
#include "tst_version.moc"
