#include "scan/walk/ListedNames.h"

#include "scan/walk/ListingBatch.h"

#include <cstring>

void ListedNames::addBatch(const char* batch, ssize_t length)
{
    qsizetype bytes = 0;
    size_t count = 0;
    ForEachListed(batch, length, [&](const char* name) {
        bytes += static_cast<qsizetype>(std::strlen(name)) + 1;
        ++count;
    });
    if (count == 0)
        return;
    QByteArray block(bytes, Qt::Uninitialized);
    char* out = block.data();
    ForEachListed(batch, length, [&](const char* name) {
        const size_t size = std::strlen(name) + 1; // with its '\0'
        std::memcpy(out, name, size);
        out += size;
    });
    m_blocks.push_back(std::move(block));
    m_count += count;
}

QByteArray ListedNames::name(QByteArray& block, const char* name, qsizetype length)
{
    // A copy of the block's pointer holds one more reference to its bytes; it is
    // narrowed to the name. The '\0' after the name keeps constData() a C string.
    QByteArray::DataPointer shared = block.data_ptr();
    shared.ptr = const_cast<char*>(name);
    shared.size = length;
    return QByteArray(std::move(shared));
}
