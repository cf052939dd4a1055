#include "analysis/FolderWalker.h"

#include "analysis/WalkVisitor.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace {

constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Besides its stack, a thread may hold for a moment a folder it hands on and
// two more while it reopens a level it had closed; the queue holds about one
// per thread.
constexpr int extraPerThread = 4;
constexpr int minOpenPerThread = 3;

std::atomic<int> helpersRunning{0};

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
                           const std::atomic<bool>* cancel)
    : m_clusterSize(clusterSize), m_device(device), m_rootInode(rootInode)
{
    m_queue.setCancelFlag(cancel);
    const int budget = descriptorBudget();
    m_threads = std::clamp(threads, 1, std::max(1, budget / (minOpenPerThread + extraPerThread)));
    m_openPerThread = std::clamp(budget / m_threads - extraPerThread, minOpenPerThread, maxOpenDescriptors);
    m_stack = std::make_unique<WalkStack>(m_clusterSize, m_device, m_openPerThread, m_hardLinks, m_queue);
    startHelpers(); // now, so that they wait for work by the time the first walk has some
}

FolderWalker::~FolderWalker()
{
    m_queue.stop();
    for (std::thread& helper : m_helpers)
        helper.join();
}

uint64_t FolderWalker::sharedFolders() const
{
    // Read only between walks, when the helpers are idle.
    uint64_t shared = m_stack->shared();
    for (const auto& stack : m_helperStacks)
        shared += stack->shared();
    return shared;
}

int FolderWalker::runningHelpers()
{
    return helpersRunning.load();
}

void FolderWalker::startHelpers()
{
    m_helperStacks.reserve(static_cast<size_t>(m_threads));
    m_helpers.reserve(static_cast<size_t>(m_threads));
    for (int i = 1; i < m_threads; ++i) {
        // No more threads to be had (or no memory for one): walk with those we have.
        try {
            m_helperStacks.push_back(
                std::make_unique<WalkStack>(m_clusterSize, m_device, m_openPerThread, m_hardLinks, m_queue));
        } catch (const std::exception&) {
            break;
        }
        ++helpersRunning;
        try {
            m_helpers.emplace_back(&FolderWalker::helperLoop, this, m_helperStacks.back().get());
        } catch (const std::exception&) {
            --helpersRunning;
            m_helperStacks.pop_back();
            break;
        }
    }
    m_threads = static_cast<int>(m_helpers.size()) + 1;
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

void FolderWalker::helperLoop(WalkStack* stack)
{
    WalkTask task;
    while (m_queue.next(task, false))
        runTask(*stack, std::move(task));
    --helpersRunning;
}

void FolderWalker::setVisitor(WalkVisitor* visitor)
{
    m_visitor = visitor;
    m_stack->setVisitor(visitor);
}

FolderSums FolderWalker::sumFolder(int parentFd, const char* name, ino_t inode)
{
    struct stat st {};
    const int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
    if (inode == m_rootInode) {
        if (m_visitor && ::fstatat(parentFd, name, &st, statFlags) == 0)
            m_visitor->skippedFolder(name, st, WalkVisitor::Skipped::ancestor);
        return {}; // the scanned folder itself, mounted inside itself
    }
    const int fd = ::openat(parentFd, name, dirOpenFlags);
    if (fd < 0) {
        if (m_visitor && ::fstatat(parentFd, name, &st, statFlags) == 0)
            m_visitor->unreadFolder(name, st);
        return {};
    }
    if (m_visitor) {
        if (::fstat(fd, &st) != 0)
            st.st_mode = S_IFDIR;
        m_visitor->enterFolder(name, st);
    }

    WalkTask task;
    task.fd = fd;
    task.inode = inode;
    try {
        task.ancestors = {m_rootInode};
    } catch (...) {
        ::close(fd);
        throw;
    }
    m_hardLinks.clear();
    m_queue.begin();
    runTask(*m_stack, std::move(task));
    while (m_queue.next(task, true))
        runTask(*m_stack, std::move(task));
    m_queue.rethrowFailure();
    return m_queue.total();
}
