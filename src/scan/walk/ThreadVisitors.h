#pragma once

#include "scan/walk/WalkVisitor.h"

#include <memory>
#include <mutex>
#include <vector>

// A visitor that each walking thread tells through a visitor of its own: thread
// 0's visits go to `first`, helper thread i's to a visitor made for it the
// first time it is asked for (newThreadVisitor()), kept for the walk's life.
class ThreadVisitors : public WalkVisitor {
public:
    void file(const char* name, const struct stat& st) override { m_first.file(name, st); }
    void enterFolder(const char* name, const struct stat& st) override { m_first.enterFolder(name, st); }
    void listed(bool complete) override { m_first.listed(complete); }
    void leaveFolder() override { m_first.leaveFolder(); }
    void unreadFolder(const char* name, const struct stat& st) override { m_first.unreadFolder(name, st); }
    void skippedFolder(const char* name, const struct stat& st, Skipped why) override
    {
        m_first.skippedFolder(name, st, why);
    }
    void excludedEntry(const char* name, const struct stat& st) override { m_first.excludedEntry(name, st); }
    WalkPart* handOff() override { return m_first.handOff(); }
    WalkPart* handOffFrom(size_t above) override { return m_first.handOffFrom(above); }
    void placePart(WalkPart* part) override { m_first.placePart(part); }
    void beginPart(WalkPart* part) override { m_first.beginPart(part); }
    void endPart() override { m_first.endPart(); }

    WalkVisitor* threadVisitor(int thread) override
    {
        if (thread < 1)
            return this;
        const std::lock_guard<std::mutex> lock(m_threadsMutex);
        while (m_threads.size() < static_cast<size_t>(thread))
            m_threads.push_back(newThreadVisitor());
        return m_threads[static_cast<size_t>(thread) - 1].get();
    }

protected:
    // `first` may be a member of the derived class, not made yet: it is only
    // told once the walk begins.
    explicit ThreadVisitors(WalkVisitor& first) : m_first(first) {}
    virtual std::unique_ptr<WalkVisitor> newThreadVisitor() = 0;
    // The helper threads' visitors made so far (call once the walk is over).
    template <typename Visit>
    void forEachThreadVisitor(Visit&& visit)
    {
        const std::lock_guard<std::mutex> lock(m_threadsMutex);
        for (const auto& visitor : m_threads)
            visit(*visitor);
    }

private:
    WalkVisitor& m_first;
    std::mutex m_threadsMutex;
    std::vector<std::unique_ptr<WalkVisitor>> m_threads; // [i - 1]: thread i's
};
