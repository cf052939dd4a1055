#include "scan/walk/FolderWalker.h"

#include "scan/index/ScanRecording.h"
#include "scan/walk/WalkVisitor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>

namespace {

constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Besides its stack, a thread may hold for a moment a folder it hands on and
// two more while it reopens a level it had closed; the queue holds about one
// per thread.
constexpr int extraPerThread = 4;
constexpr int minOpenPerThread = 3;

std::atomic<int> helpersRunning{0};

// Threads the descriptor budget allows, each with the least it needs.
int threadsWithin(int budget)
{
    return std::max(1, budget / (minOpenPerThread + extraPerThread));
}

// Half of what the process may open is for the walk; the rest stays for
// everything else (the window, the files it writes).
int descriptorBudget()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 4096;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur / 2, 1 << 20));
}

} // namespace

FolderWalker::FolderWalker(uint64_t clusterSize, dev_t device, ino_t rootInode, int threads,
                           const std::atomic<bool>* cancel, int mostThreads)
    : m_clusterSize(clusterSize)
    , m_device(device)
    , m_rootInode(rootInode)
    , m_mostThreads(std::clamp(std::max(threads, mostThreads), 1, threadsWithin(descriptorBudget())))
    , m_openPerThread(std::clamp(descriptorBudget() / m_mostThreads - extraPerThread, minOpenPerThread, maxOpenDescriptors))
    , m_queue(m_mostThreads)
{
    m_queue.setCancelFlag(cancel);
    m_queue.enter(0);
    const int first = std::clamp(threads, 1, m_mostThreads);
    m_stack = std::make_unique<WalkStack>(m_clusterSize, m_device, m_openPerThread, m_hardLinks, m_queue);
    useThreads(first); // now, so that they wait for work by the time the first walk has some
    // No thread (or no memory) for the tuner: the walk keeps the threads it has.
    // Nothing may leave here once helpers run: no destructor would stop them.
    if (m_mostThreads > first) {
        try {
            m_tuner = std::make_unique<WalkThreadTuner>(m_queue, m_threads.load(), m_mostThreads,
                                                        [this](int count) { useThreads(count); });
        } catch (const std::exception&) {
        }
    }
}

FolderWalker::~FolderWalker()
{
    m_tuner.reset(); // first: it may start helpers
    m_queue.stop();
    for (std::thread& helper : m_helpers)
        helper.join();
}

uint64_t FolderWalker::sharedFolders() const
{
    // Read only between walks, when the helpers are idle.
    const std::lock_guard<std::mutex> lock(m_helpersMutex);
    uint64_t shared = m_stack->shared();
    for (const auto& stack : m_helperStacks)
        shared += stack->shared();
    return shared;
}


int FolderWalker::runningHelpers()
{
    return helpersRunning.load();
}

// Makes `threads` threads walk (the calling one included), starting helpers
// that are missing; never throws.
void FolderWalker::useThreads(int threads)
{
    if (m_oneThread.load())
        return;
    startHelpers(threads);
    m_queue.setActive(std::min(threads, m_threads.load()));
}

void FolderWalker::startHelpers(int threads)
{
    const std::lock_guard<std::mutex> lock(m_helpersMutex);
    threads = std::min(threads, m_mostThreads);
    for (int i = static_cast<int>(m_helpers.size()) + 1; i < threads; ++i) {
        // No more threads to be had (or no memory for one): walk with those we have.
        try {
            auto stack = std::make_unique<WalkStack>(m_clusterSize, m_device, m_openPerThread, m_hardLinks, m_queue);
            if (m_recording)
                stack->setRecords(&m_recording->records(static_cast<uint32_t>(i)));
            if (m_visitor)
                stack->setVisitor(m_visitor->threadVisitor(i));
            stack->setExcludes(m_excludes);
            stack->setCounters(m_counters);
            m_helperStacks.push_back(std::move(stack));
        } catch (const std::exception&) {
            break;
        }
        ++helpersRunning;
        try {
            m_helpers.emplace_back(&FolderWalker::helperLoop, this, m_helperStacks.back().get(), i);
        } catch (const std::exception&) {
            --helpersRunning;
            m_helperStacks.pop_back();
            break;
        }
    }
    m_threads.store(static_cast<int>(m_helpers.size()) + 1);
}

// Walks `task` on this thread and adds its sums; a failure stops the whole
// walk and is kept for sumFolder() to throw, so that no exception leaves a thread.
void FolderWalker::runTask(WalkStack& stack, WalkTask&& task)
{
    FolderSums sums;
    try {
        sums = stack.walk(std::move(task));
    } catch (...) {
        m_queue.abandon(std::current_exception());
    }
    m_queue.finish(sums);
}

void FolderWalker::helperLoop(WalkStack* stack, int number)
{
    m_queue.enter(number);
    WalkTask task;
    while (m_queue.next(task, false, number))
        runTask(*stack, std::move(task));
    --helpersRunning;
}

void FolderWalker::setVisitor(WalkVisitor* visitor)
{
    bool oneThread = false;
    {
        const std::lock_guard<std::mutex> lock(m_helpersMutex);
        m_visitor = visitor;
        m_stack->setVisitor(visitor);
        for (size_t i = 0; i < m_helperStacks.size(); ++i) {
            WalkVisitor* own = visitor ? visitor->threadVisitor(static_cast<int>(i) + 1) : nullptr;
            m_helperStacks[i]->setVisitor(own);
            oneThread = oneThread || (visitor && !own);
        }
        // A visitor that cannot take parts is told by one thread.
        oneThread = oneThread || (visitor && !visitor->threadVisitor(1));
    }
    if (oneThread) {
        m_oneThread.store(true);
        m_tuner.reset();
        m_queue.setActive(1);
    }
}

void FolderWalker::setExcludes(const ExcludePatterns* excludes)
{
    const std::lock_guard<std::mutex> lock(m_helpersMutex);
    m_excludes = excludes;
    m_stack->setExcludes(excludes);
    for (const auto& stack : m_helperStacks)
        stack->setExcludes(excludes);
}

void FolderWalker::setCounters(ScanCounters* counters)
{
    const std::lock_guard<std::mutex> lock(m_helpersMutex);
    m_counters = counters;
    m_stack->setCounters(counters);
    for (const auto& stack : m_helperStacks)
        stack->setCounters(counters);
}

void FolderWalker::setRecording(ScanRecording* recording, uint64_t rootRecord)
{
    // Before any walk: the helpers wait for work and read their stacks only
    // once the queue hands them some.
    const std::lock_guard<std::mutex> lock(m_helpersMutex);
    m_recording = recording;
    m_rootRecord = rootRecord;
    m_stack->setRecords(recording ? &recording->records(0) : nullptr);
    for (size_t i = 0; i < m_helperStacks.size(); ++i)
        m_helperStacks[i]->setRecords(recording ? &recording->records(static_cast<uint32_t>(i + 1)) : nullptr);
}

FolderSums FolderWalker::sumFolder(int parentFd, const char* name, ino_t inode)
{
    struct stat st {};
    const int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
    m_unread.clear();
    m_excluded = 0;
    if (inode == m_rootInode) {
        if (m_visitor && ::fstatat(parentFd, name, &st, statFlags) == 0)
            m_visitor->skippedFolder(name, st, WalkVisitor::Skipped::ancestor);
        return {}; // the scanned folder itself, mounted inside itself
    }
    const int fd = ::openat(parentFd, name, dirOpenFlags);
    if (fd < 0) {
        const int openError = errno;
        if (openError != ENOENT && openError != ENOTDIR) {
            m_unread.add(QByteArray(name), openError);
            if (m_recording && ::fstatat(parentFd, name, &st, statFlags) == 0) {
                FolderRecords& records = m_recording->records(0);
                records.addUnread(records.open(inode, m_rootRecord, 1, st));
            }
        }
        if (m_visitor && ::fstatat(parentFd, name, &st, statFlags) == 0)
            TellUnopenedFolder(*m_visitor, name, st, openError);
        return {};
    }
    WalkTask task;
    task.fd = fd;
    task.inode = inode;
    task.parentRecord = m_rootRecord;
    try {
        task.ancestors = {m_rootInode};
        task.path = name;
    } catch (...) {
        ::close(fd);
        throw;
    }
    m_hardLinks.clear();
    m_queue.begin();
    runTask(*m_stack, std::move(task));
    while (m_queue.next(task, true))
        runTask(*m_stack, std::move(task));
    // The helpers are idle now: what they noted can be read. The tuner may be
    // adding a helper meanwhile, and with it a stack: the list is read under
    // its lock (once per walk, not per entry).
    m_unread.add(m_stack->takeUnread());
    m_excluded = m_stack->takeExcluded();
    {
        const std::lock_guard<std::mutex> lock(m_helpersMutex);
        for (const auto& stack : m_helperStacks) {
            m_unread.add(stack->takeUnread());
            m_excluded += stack->takeExcluded();
        }
    }
    m_queue.rethrowFailure();
    return m_queue.total();
}
