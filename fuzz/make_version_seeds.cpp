// Writes the seed corpus of the version fuzzer: small PE32 and PE32+ files with
// and without version resources, a bare version block, and files that are not
// PE at all. Usage: make_version_seeds FOLDER

#include "support/PeBuilder.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Writes the seed to FOLDER/name, truncating any existing file. A failed open or a short write
// prints the path and returns false.
bool save(const QString& folder, const char* name, const QByteArray& bytes)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_version_seeds: cannot write %s\n", qPrintable(file.fileName()));
        return false;
    }
    return true;
}

// The base layout the other seeds copy from. It has two string blocks with different keys, and the
// second block holds only a ProductVersion whose text differs from the first block's.
VersionResourceLayout typical()
{
    VersionResourceLayout v;
    v.productVersionMS = 0x00040000;
    v.productVersionLS = 0x000003B6;
    v.blocks = {{QStringLiteral("040904E4"),
                 {{QStringLiteral("CompanyName"), QStringLiteral("Quenmark")},
                  {QStringLiteral("FileDescription"), QStringLiteral("Seed")},
                  {QStringLiteral("ProductVersion"), QStringLiteral("4.00.950")}}},
                {QStringLiteral("040904B0"), {{QStringLiteral("ProductVersion"), QStringLiteral("4.00.950 U")}}}};
    return v;
}

QByteArray pe(PeFormat format, const VersionResourceLayout* version, bool resources = true)
{
    PeLayout layout;
    layout.format = format;
    layout.resourceSection = resources;
    // With no version layout, versionResource stays at its default. resources alone then decides
    // whether the file has a resource section at all.
    if (version)
        layout.versionResource = BuildVersionResource(*version);
    return BuildPeFile(layout).bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // A usage error exits with 2, which keeps it apart from exit status 1 for a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "Usage: make_version_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The result is not checked; a folder that cannot be made shows up as failed saves.
    QDir().mkpath(folder);

    const VersionResourceLayout v = typical();
    // noFixed differs from v only in dropping the fixed part. font keeps the fixed part but
    // changes the file type fields and has no string blocks.
    VersionResourceLayout noFixed = v;
    noFixed.fixedPart = false;
    VersionResourceLayout font = v;
    font.fileType = 4;
    font.fileSubType = 3;
    font.blocks.clear();

    // Each save runs even after an earlier one fails, so every seed is still attempted, and the
    // exit status is 1 if any failed.
    bool ok = true;
    ok &= save(folder, "pe32-version", pe(PeFormat::Pe32, &v));
    ok &= save(folder, "pe32plus-version", pe(PeFormat::Pe32Plus, &v));
    ok &= save(folder, "pe32-no-fixed-part", pe(PeFormat::Pe32, &noFixed));
    ok &= save(folder, "pe32plus-font", pe(PeFormat::Pe32Plus, &font));
    ok &= save(folder, "pe32-other-resources", pe(PeFormat::Pe32, nullptr));
    ok &= save(folder, "pe32plus-no-resources", pe(PeFormat::Pe32Plus, nullptr, false));
    // The version block's bytes on their own, with no PE headers around them.
    ok &= save(folder, "version-block", BuildVersionResource(v));
    ok &= save(folder, "mz", QByteArray("MZ"));
    ok &= save(folder, "text", QByteArray("ProductVersion 4.00.950\n"));
    // 7 header bytes padded with 57 zero bytes, 64 bytes in all.
    ok &= save(folder, "elf", QByteArray("\x7f" "ELF\x02\x01\x01", 7) + QByteArray(57, '\0'));
    return ok ? 0 : 1;
}
