#pragma once

#include "scan/walk/ThreadVisitors.h"

#include <QByteArray>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class UncountedBelow;

// One walking thread's side of UncountedBelow: follows which direct entry of
// the walked folder its visits are under.
class UncountedTracker : public WalkVisitor {
public:
    explicit UncountedTracker(UncountedBelow& owner) : m_owner(owner) {}

    void file(const char*, const struct stat&) override {}
    void enterFolder(const char* name, const struct stat& st) override;
    void listed(bool complete) override;
    void leaveFolder() override;
    void unreadFolder(const char* name, const struct stat& st) override;
    void skippedFolder(const char* name, const struct stat& st, Skipped why) override;
    void excludedEntry(const char* name, const struct stat& st) override;
    WalkPart* handOff() override;
    void beginPart(WalkPart* part) override;
    void endPart() override;

private:
    // A sub-folder handed on: the direct entry it lies under, or, when it is
    // one itself, none yet (its own name says which).
    struct Part {
        QByteArray entry;
        bool direct;
    };
    struct Place {
        int depth;
        QByteArray entry;
    };
    void noteUncounted(const char* name);

    UncountedBelow& m_owner;
    int m_depth = 0;        // folders open on this thread; the walked folder is depth 1
    QByteArray m_entry;     // the direct entry being walked (depth 2 and on)
    std::deque<Part> m_parts; // handed on by this thread; addresses stay
    std::vector<Place> m_outside; // where this thread was when it began each part it walks
};

// A walk's visitor (ScanRequest::visitor) that notes the direct entries of the
// walked folder under which the walk left something uncounted: a folder it
// could not read whole, one it did not enter because it lies on another
// file system, or an entry an exclude pattern left out. A way back up (a bind mount of an ancestor) loses nothing.
// Keeps a few bytes per thread and per handed-on folder, nothing per entry.
class UncountedBelow : public ThreadVisitors {
public:
    UncountedBelow();
    ~UncountedBelow() override;

    // The names noted, sorted as bytes, each once (after the walk is over).
    std::vector<QByteArray> names();

private:
    friend class UncountedTracker;
    std::unique_ptr<WalkVisitor> newThreadVisitor() override;
    void note(const QByteArray& name);

    std::mutex m_mutex;
    std::vector<QByteArray> m_names;
    UncountedTracker m_first;
};
