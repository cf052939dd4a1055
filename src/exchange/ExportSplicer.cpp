#include "exchange/ExportSplicer.h"

#include "exchange/ExportSink.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// A block of a part, or a part placed in it.
struct ExportPiece {
    std::string bytes;         // waiting in memory
    uint64_t spillOffset = 0;  // or, with spillLength, in the temporary file
    uint64_t spillLength = 0;
    WalkPart* child = nullptr; // or the part placed here
};

struct WalkPart {
    std::vector<ExportPiece> pieces; // [next, size) wait to go out
    size_t next = 0;
    bool ended = false;
    dev_t device = 0;
    WalkPart* previousPart = nullptr; // the splicer's list of parts
    WalkPart* nextPart = nullptr;
};

namespace {

constexpr size_t readBackSize = 1 << 20;

// An unnamed file in the temporary folder, gone once closed; -1 with errno.
int openSpillFile()
{
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    QByteArray name = folder + "/trovalix-export-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

} // namespace

ExportSplicer::ExportSplicer(ExportSink& sink, size_t memoryBudget)
    : m_sink(sink), m_memoryBudget(memoryBudget)
{
    m_root = newPart(0, false);
    m_front.push_back(m_root);
}

ExportSplicer::~ExportSplicer()
{
    while (m_allParts)
        release(m_allParts);
    if (m_spillFd >= 0)
        ::close(m_spillFd);
}

WalkPart* ExportSplicer::newPart(dev_t device, bool mayRefuse)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (mayRefuse && m_waitingParts >= maxWaitingParts)
        return nullptr;
    auto* part = new WalkPart;
    part->device = device;
    part->nextPart = m_allParts;
    if (m_allParts)
        m_allParts->previousPart = part;
    m_allParts = part;
    ++m_waitingParts;
    return part;
}

dev_t ExportSplicer::deviceOf(const WalkPart* part)
{
    return part->device;
}

// Frees a part that has gone out (or the rest, at the end); the lock is held.
void ExportSplicer::release(WalkPart* part)
{
    if (part->previousPart)
        part->previousPart->nextPart = part->nextPart;
    else
        m_allParts = part->nextPart;
    if (part->nextPart)
        part->nextPart->previousPart = part->previousPart;
    --m_waitingParts;
    delete part;
}

uint64_t ExportSplicer::spilled() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_spilled;
}

void ExportSplicer::fail(int error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_error == 0)
        m_error = error;
}

// Writes the bytes to the temporary file at a place reserved for them; false
// when that cannot be done (no temporary folder, a full disk): then they, and
// all that waits after them, wait in memory instead. Called without the lock.
bool ExportSplicer::spill(const char* data, size_t length, uint64_t& offset)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_spillFailed)
            return false;
        if (m_spillFd < 0) {
            m_spillFd = openSpillFile();
            if (m_spillFd < 0) {
                m_spillFailed = true;
                return false;
            }
        }
        offset = m_spillEnd;
        m_spillEnd += length;
    }
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(m_spillFd, data + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_spillFailed = true;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    ++m_spilled;
    return true;
}

void ExportSplicer::append(WalkPart* part, const char* data, size_t length)
{
    if (length == 0)
        return;
    ExportPiece piece;
    std::unique_lock<std::mutex> lock(m_mutex);
    const bool nextOut = !m_front.empty() && m_front.back() == part && part->next == part->pieces.size();
    if (nextOut && !m_draining) {
        // Their turn, and nobody else sends out: straight from the caller's block.
        m_draining = true;
        lock.unlock();
        m_sink.write(data, length);
        lock.lock();
        m_draining = false;
        drain(lock);
        return;
    }
    // Others wait in memory while the budget lasts, then in the temporary file.
    bool spilled = false;
    if (!nextOut && m_inMemory + length > m_memoryBudget) {
        lock.unlock();
        spilled = spill(data, length, piece.spillOffset);
        lock.lock();
    }
    if (spilled) {
        piece.spillLength = length;
    } else {
        piece.bytes.assign(data, length);
        m_inMemory += piece.bytes.capacity();
    }
    part->pieces.push_back(std::move(piece));
    drain(lock);
}

void ExportSplicer::place(WalkPart* part, WalkPart* child)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ExportPiece piece;
    piece.child = child;
    part->pieces.push_back(std::move(piece));
    drain(lock);
}

void ExportSplicer::end(WalkPart* part)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    part->ended = true;
    drain(lock);
}

// Sends out what may go, on the calling thread, unless another thread does
// already: the part in front, down into the parts placed in it, up again once
// one has ended and gone out. Stops at a part that waits for its thread.
void ExportSplicer::drain(std::unique_lock<std::mutex>& lock)
{
    if (m_draining)
        return;
    m_draining = true;
    while (!m_front.empty()) {
        WalkPart* part = m_front.back();
        if (part->next < part->pieces.size()) {
            ExportPiece piece = std::move(part->pieces[part->next++]);
            if (part->next == part->pieces.size()) {
                part->pieces.clear();
                part->next = 0;
            }
            if (piece.child) {
                m_front.push_back(piece.child);
                continue;
            }
            m_inMemory -= piece.bytes.capacity();
            lock.unlock();
            writeOut(piece);
            lock.lock();
            continue;
        }
        if (!part->ended)
            break;
        m_front.pop_back();
        if (part != m_root)
            release(part);
    }
    m_draining = false;
}

// Writes a block to the sink; a spilled one is read back and its space freed.
// Called by the draining thread without the lock.
void ExportSplicer::writeOut(const ExportPiece& piece)
{
    if (piece.spillLength == 0) {
        m_sink.write(piece.bytes.data(), piece.bytes.size());
        return;
    }
    m_readBack.resize(readBackSize);
    uint64_t done = 0;
    while (done < piece.spillLength && m_sink.error() == 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(readBackSize, piece.spillLength - done));
        const ssize_t n = ::pread(m_spillFd, m_readBack.data(), want, static_cast<off_t>(piece.spillOffset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(n < 0 ? errno : EIO);
            return;
        }
        m_sink.write(m_readBack.data(), static_cast<size_t>(n));
        done += static_cast<uint64_t>(n);
    }
    // Read once: its disk space is not needed any more (where holes can be made).
    ::fallocate(m_spillFd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(piece.spillOffset),
                static_cast<off_t>(piece.spillLength));
}

int ExportSplicer::finish()
{
    end(m_root);
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_error == 0 && !m_front.empty())
        m_error = EIO;
    return m_error != 0 ? m_error : m_sink.error();
}
