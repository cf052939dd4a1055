#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// What a scan leaves out: patterns in the syntax of .gitignore files, and
// (excludeCaches) the folders that hold a valid CACHEDIR.TAG. Names and paths
// are matched as bytes, case-sensitively.
//
// - `*` matches any run of bytes but "/", `?` one byte but "/", `[a-z]`,
//   `[!abc]` and `[^abc]` one byte of (or not of) a set; `\` takes the byte
//   after it as it is.
// - A pattern without a "/" (but for a final one) matches an entry's name at
//   any depth; one with a "/" at its start or in its middle matches the path
//   relative to the scanned folder ("/build" only the scanned folder's own
//   "build"). `**/` matches any number of folders, `/**` at the end everything
//   inside.
// - A final "/" matches folders only.
// - A leading "!" lets in again what an earlier pattern left out; of several
//   patterns that match, the last one decides. What is inside a folder that
//   is left out is never looked at, so it cannot be let in again.
// - Blank lines and lines starting with "#" are no patterns; trailing blanks
//   are dropped unless escaped ("\ ").
//
// Built once before a scan, then only read: safe to share between threads.
class ExcludePatterns {
public:
    // Adds one pattern line; false when it holds no pattern (blank, comment).
    bool add(std::string_view line);
    // Adds every line of a text (as an --exclude-from file holds them; "\n"
    // or "\r\n" between them). Returns the patterns added.
    size_t addLines(std::string_view text);

    // True when nothing is left out: no pattern and no cache folders.
    bool empty() const { return m_patterns.empty() && !excludeCaches; }
    size_t size() const { return m_patterns.size(); }
    // True when some pattern matches paths, not just names: the walk then has
    // to know the entry's path relative to the scanned folder.
    bool needsPaths() const { return m_needsPaths; }

    // Whether the entry `name`, at `path` relative to the scanned folder (its
    // name included; only read when needsPaths()), is left out by a pattern.
    bool excludes(std::string_view name, std::string_view path, bool isFolder) const;

    // Leave out folders holding a CACHEDIR.TAG with the signature line.
    bool excludeCaches = false;

private:
    struct Pattern {
        std::string text;     // the pattern to match, without "!", a leading "/" or a final "/"
        bool negated = false; // "!": lets in what matches
        bool folderOnly = false;
        bool anchored = false; // matches the relative path, not the name
        bool literal = false;  // no wildcard, no escape: compared as it is
    };
    std::vector<Pattern> m_patterns;
    bool m_needsPaths = false;
};

// Whether `text` matches the gitignore `pattern` whole (`*` and `?` never
// match "/"; `**` between slashes matches folders). Exposed for tests.
bool MatchesGitPattern(std::string_view pattern, std::string_view text);

// The signature that begins a valid CACHEDIR.TAG.
inline constexpr std::string_view CacheTagSignature = "Signature: 8a477f597d28d172789f06886806bc55";

// Whether the folder `name` inside the open folder `parentFd` holds a
// CACHEDIR.TAG file that begins with the signature. Reads 43 bytes at most;
// follows no symbolic link, blocks on nothing (a FIFO called so is no tag).
bool HoldsCacheTag(int parentFd, const char* name);
