#include "scan/walk/ExcludePatterns.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// Whether the byte `c` is in the POSIX class named [start, end) ("alpha", ...);
// an unknown name matches nothing.
bool inNamedClass(std::string_view name, unsigned char c)
{
    if (name == "alnum") return std::isalnum(c);
    if (name == "alpha") return std::isalpha(c);
    if (name == "blank") return c == ' ' || c == '\t';
    if (name == "cntrl") return std::iscntrl(c);
    if (name == "digit") return std::isdigit(c);
    if (name == "graph") return std::isgraph(c);
    if (name == "lower") return std::islower(c);
    if (name == "print") return std::isprint(c);
    if (name == "punct") return std::ispunct(c);
    if (name == "space") return std::isspace(c);
    if (name == "upper") return std::isupper(c);
    if (name == "xdigit") return std::isxdigit(c);
    return false;
}

// Matches the byte `c` against the set that starts at pattern[at] ('[').
// Returns the index past the closing ']', or 0 when the set is not closed
// (the '[' is then an ordinary byte); `matched` says whether `c` is in it.
size_t matchSet(std::string_view p, size_t at, unsigned char c, bool& matched)
{
    size_t j = at + 1;
    bool negated = false;
    if (j < p.size() && (p[j] == '!' || p[j] == '^')) {
        negated = true;
        ++j;
    }
    bool found = false;
    for (bool first = true;; first = false) {
        if (j >= p.size())
            return 0;
        if (p[j] == ']' && !first)
            break;
        if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
            const size_t close = p.find(":]", j + 2);
            if (close != std::string_view::npos) {
                found = found || inNamedClass(p.substr(j + 2, close - j - 2), c);
                j = close + 2;
                continue;
            }
        }
        if (p[j] == '\\' && j + 1 < p.size())
            ++j;
        const auto low = static_cast<unsigned char>(p[j]);
        ++j;
        if (j + 1 < p.size() && p[j] == '-' && p[j + 1] != ']') {
            size_t h = j + 1;
            if (p[h] == '\\' && h + 1 < p.size())
                ++h;
            const auto high = static_cast<unsigned char>(p[h]);
            found = found || (c >= low && c <= high);
            j = h + 1;
        } else {
            found = found || c == low;
        }
    }
    matched = found != negated;
    return j + 1;
}

// How a match ended. Besides yes and no, as git's wildmatch does: the text
// ran out (no later start can do better: every star loop above gives up), or
// a single star met a "/" (only a "**/" above may try further). Without them,
// a pattern of many stars takes time exponential in the name's length.
enum class Match { yes, no, textEnded, slashReached };

Match matchFrom(std::string_view p, std::string_view t)
{
    size_t pi = 0, ti = 0;
    while (pi < p.size()) {
        const char c = p[pi];
        if (c == '*') {
            size_t after = pi + 1;
            while (after < p.size() && p[after] == '*')
                ++after;
            // "**" standing alone between slashes (or the ends) crosses folders.
            const bool doubled = after - pi >= 2 && (pi == 0 || p[pi - 1] == '/')
                && (after == p.size() || p[after] == '/');
            if (doubled) {
                if (after == p.size())
                    return Match::yes; // "dir/**" or "**": everything there
                // "**/": no folder, or any number of them.
                const std::string_view rest = p.substr(after + 1);
                for (size_t k = ti;;) {
                    const Match m = matchFrom(rest, t.substr(k));
                    if (m == Match::yes || m == Match::textEnded)
                        return m;
                    const size_t slash = t.find('/', k);
                    if (slash == std::string_view::npos)
                        return Match::no;
                    k = slash + 1;
                }
            }
            pi = after;
            if (pi == p.size())
                return t.find('/', ti) == std::string_view::npos ? Match::yes : Match::slashReached;
            const std::string_view rest = p.substr(pi);
            for (size_t k = ti;; ++k) {
                const Match m = matchFrom(rest, t.substr(k));
                if (m != Match::no)
                    return m;
                if (k == t.size())
                    return Match::textEnded;
                if (t[k] == '/')
                    return Match::slashReached;
            }
        }
        if (ti >= t.size())
            return Match::textEnded;
        const auto tc = static_cast<unsigned char>(t[ti]);
        if (c == '?') {
            if (tc == '/')
                return Match::no;
            ++pi;
        } else if (c == '[') {
            bool matched = false;
            const size_t next = matchSet(p, pi, tc, matched);
            if (next == 0) { // not a set: an ordinary '['
                if (tc != '[')
                    return Match::no;
                ++pi;
            } else {
                if (!matched || tc == '/')
                    return Match::no;
                pi = next;
            }
        } else {
            if (c == '\\' && pi + 1 < p.size())
                ++pi;
            if (static_cast<unsigned char>(p[pi]) != tc)
                return Match::no;
            ++pi;
        }
        ++ti;
    }
    return ti == t.size() ? Match::yes : Match::no;
}

} // namespace

bool MatchesGitPattern(std::string_view pattern, std::string_view text)
{
    return matchFrom(pattern, text) == Match::yes;
}

bool ExcludePatterns::add(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Trailing blanks go, but for one escaped with a backslash.
    while (!line.empty() && line.back() == ' ' && !(line.size() >= 2 && line[line.size() - 2] == '\\'))
        line.remove_suffix(1);
    if (line.empty() || line.front() == '#')
        return false;
    Pattern pattern;
    if (line.front() == '!') {
        pattern.negated = true;
        line.remove_prefix(1);
    }
    if (!line.empty() && line.back() == '/' && !(line.size() >= 2 && line[line.size() - 2] == '\\')) {
        pattern.folderOnly = true;
        line.remove_suffix(1);
    }
    if (!line.empty() && line.front() == '/') {
        pattern.anchored = true;
        line.remove_prefix(1);
    } else if (line.find('/') != std::string_view::npos) {
        // "**/name" is a name at any depth: matched on names, no path needed.
        const std::string_view rest = line.substr(line.starts_with("**/") ? 3 : 0);
        pattern.anchored = !line.starts_with("**/") || rest.find('/') != std::string_view::npos;
        if (!pattern.anchored)
            line = rest;
    }
    if (line.empty())
        return false;
    pattern.text.assign(line);
    pattern.literal = line.find_first_of("*?[\\") == std::string_view::npos;
    m_needsPaths = m_needsPaths || pattern.anchored;
    m_patterns.push_back(std::move(pattern));
    return true;
}

size_t ExcludePatterns::addLines(std::string_view text)
{
    size_t added = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        if (add(text.substr(0, end)))
            ++added;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return added;
}

bool ExcludePatterns::excludes(std::string_view name, std::string_view path, bool isFolder) const
{
    // The last pattern that matches decides.
    for (auto it = m_patterns.rbegin(); it != m_patterns.rend(); ++it) {
        const Pattern& pattern = *it;
        if (pattern.folderOnly && !isFolder)
            continue;
        const std::string_view subject = pattern.anchored ? path : name;
        if (pattern.literal ? subject == pattern.text : matchFrom(pattern.text, subject) == Match::yes)
            return !pattern.negated;
    }
    return false;
}

bool HoldsCacheTag(int parentFd, const char* name)
{
    std::string path(name);
    path += "/CACHEDIR.TAG";
    const int fd = ::openat(parentFd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    char head[CacheTagSignature.size()];
    size_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < sizeof head) {
            const ssize_t n = ::read(fd, head + got, sizeof head - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
    return got == sizeof head && std::memcmp(head, CacheTagSignature.data(), sizeof head) == 0;
}
