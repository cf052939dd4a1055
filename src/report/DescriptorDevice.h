#pragma once

#include <QByteArray>
#include <QIODevice>

// A write-only device over an open descriptor, for writers that take a
// QIODevice (the PDF writer) and never say that a write failed: the bytes are
// gathered into blocks, written in full (short writes and interruptions gone
// on from), and the first failure is kept. After it, nothing more is written.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd);
    ~DescriptorDevice() override;

    bool isSequential() const override { return true; }

    // Writes what is gathered; returns 0 or the errno of the first failed write.
    int finish();
    int error() const { return m_error; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void flushBlock();

    int m_fd;
    int m_error = 0;
    QByteArray m_block;
};
