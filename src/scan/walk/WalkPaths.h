#pragma once

#include "scan/walk/WalkVisitor.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

// A walking thread's visitor that knows the path of the folder it is in,
// relative to the walked folder, also in the parts of the walk other threads
// hand it: a part carries the path of the folder it lies in (one path per
// handed-on folder, until the thread that walks it takes it). Costs nothing
// per entry; what the walk tells of entries is left to the derived visitor.
class WalkPathsVisitor : public WalkVisitor {
public:
    void enterFolder(const char* name, const struct stat& st) override;
    void listed(bool) override {}
    void leaveFolder() override;
    void unreadFolder(const char*, const struct stat&) override {}
    void skippedFolder(const char*, const struct stat&, Skipped) override {}
    void excludedEntry(const char*, const struct stat&) override {}
    WalkPart* handOff() override { return handOffFrom(0); }
    WalkPart* handOffFrom(size_t above) override;
    void beginPart(WalkPart* part) override;
    void endPart() override;

protected:
    // The folder entered last, relative to the walked folder, names joined
    // and ended by "/"; empty in the walked folder itself.
    const std::string& folderPath() const { return m_path; }
    // The sub-folder of the walked folder holding the folder entered last
    // (itself when it is one); empty in the walked folder itself.
    std::string_view topFolder() const;
    // The walked folder itself was entered (it is named by its whole path).
    virtual void enteredWalkedFolder() {}

private:
    struct Part {
        std::string prefix; // the path of the folder the handed-on one lies in
    };
    struct Stretch {
        std::string path;
        std::vector<size_t> starts;
        bool inPart;
    };

    std::string m_path;
    std::vector<size_t> m_starts; // the path's length before each open folder's name
    bool m_inPart = false;        // walking a part: its first folder has a name of its own
    std::deque<Part> m_parts;     // handed on by this thread; addresses stay
    std::vector<Stretch> m_outside; // where this thread was when it began each part it walks
};
