// libFuzzer target of the scan export reader: any bytes, plain or gzip, must
// end in a tree or in a reason with an offset, never in a crash, a hang or
// memory beyond what the entries need; a tree read must answer every listing.
#include "exchange/ExportInput.h"
#include "exchange/ExportReader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size) || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return 0;
    }
    ExportInput input;
    if (!input.openDescriptor(fd))
        return 0;
    const ExportReadResult read = ExportReader::read(input);
    if (!read.ok())
        return 0;
    const ScanArchive& archive = read.archive;
    for (uint32_t i = 0; i < archive.size(); ++i) {
        if (!archive.node(i).is(ArchiveNode::folder))
            continue;
        const FolderListing listing = archive.list(i, 4096);
        if (listing.listed && listing.entries.size() > archive.size())
            __builtin_trap();
        archive.subFolders(i);
    }
    return 0;
}
