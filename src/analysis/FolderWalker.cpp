#include "analysis/FolderWalker.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace {

constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// Besides its stack, a thread may hold for a moment a folder it hands on and
// two more while it reopens a level it had closed; the queue holds about one
// per thread.
constexpr int extraPerThread = 4;
constexpr int minOpenPerThread = 3;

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

FolderWalker::FolderWalker(uint64_t clusterSize, dev_t device, ino_t rootInode, int threads)
    : m_clusterSize(clusterSize), m_device(device), m_rootInode(rootInode)
{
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

void FolderWalker::startHelpers()
{
    for (int i = 1; i < m_threads; ++i) {
        m_helperStacks.push_back(std::make_unique<WalkStack>(m_clusterSize, m_device, m_openPerThread, m_hardLinks, m_queue));
        try {
            m_helpers.emplace_back(&FolderWalker::helperLoop, this, m_helperStacks.back().get());
        } catch (const std::system_error&) {
            m_helperStacks.pop_back(); // no more threads to be had: walk with those we have
            break;
        }
    }
    m_threads = static_cast<int>(m_helpers.size()) + 1;
}

void FolderWalker::helperLoop(WalkStack* stack)
{
    WalkTask task;
    while (m_queue.next(task, false))
        m_queue.finish(stack->walk(std::move(task)));
}

FolderSums FolderWalker::sumFolder(int parentFd, const char* name, ino_t inode)
{
    if (inode == m_rootInode)
        return {}; // the scanned folder itself, mounted inside itself
    const int fd = ::openat(parentFd, name, dirOpenFlags);
    if (fd < 0)
        return {};

    m_hardLinks.clear();
    m_queue.begin();
    WalkTask task;
    task.fd = fd;
    task.inode = inode;
    task.ancestors = {m_rootInode};
    m_queue.finish(m_stack->walk(std::move(task)));
    while (m_queue.next(task, true))
        m_queue.finish(m_stack->walk(std::move(task)));
    return m_queue.total();
}
