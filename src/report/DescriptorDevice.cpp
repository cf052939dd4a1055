/*
 * Gathers written bytes into one block, passed to WriteAllBytes whenever it reaches 256 KiB and
 * once more by finish(); the first failure's errno stays in m_error and ends all writing.
 */
#include "report/DescriptorDevice.h"

#include "report/FileBytes.h"

namespace {

constexpr qsizetype blockSize = 256 * 1024;

} // namespace

DescriptorDevice::DescriptorDevice(int fd) : m_fd(fd)
{
    m_block.reserve(blockSize);
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

DescriptorDevice::~DescriptorDevice()
{
    finish();
}

int DescriptorDevice::finish()
{
    flushBlock();
    return m_error;
}

qint64 DescriptorDevice::readData(char*, qint64)
{
    return -1;
}

qint64 DescriptorDevice::writeData(const char* data, qint64 size)
{
    if (m_error != 0)
        return -1;
    m_block.append(data, size);
    if (m_block.size() >= blockSize)
        flushBlock();
    // A write whose own bytes set off a failing flush still reports -1, though they were taken.
    return m_error != 0 ? -1 : size;
}

void DescriptorDevice::flushBlock()
{
    if (m_error == 0 && !m_block.isEmpty())
        m_error = WriteAllBytes(m_fd, m_block);
    m_block.resize(0); // keeps the block's memory for the next one
}
