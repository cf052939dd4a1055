// Builds a reproducible folder tree for the scan benchmark: FILES files spread
// over FOLDERS folders, the same tree for the same arguments on every machine.
//
//   make_tree ROOT FILES FOLDERS [SEED [flat]]
//
// Folders form a random recursive tree (each folder's parent is an earlier folder
// picked at random), which gives a few large top-level folders, many small ones
// and depths around 10 to 30, much like a home folder; with "flat" every folder
// is directly in ROOT. Each file goes into a random folder (with "flat": into
// ROOT); its size is spread evenly over the powers of two from 0 bytes to
// 16 MiB. Files are sparse, so the tree takes almost no disk space.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Random {
    uint64_t state;
    uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    }
    uint64_t below(uint64_t n) { return next() % n; }
};

std::string name(Random& random, char prefix, uint64_t index)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz-0123456789";
    std::string text(1, prefix);
    text += std::to_string(index);
    text += '_'; // ends the number: the names stay unique
    const uint64_t extra = random.below(16);
    for (uint64_t i = 0; i < extra; ++i)
        text += letters[random.below(sizeof letters - 1)];
    return text;
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "make_tree: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_tree ROOT FILES FOLDERS [SEED [flat]]\n");
        return 2;
    }
    const bool flat = argc > 5 && std::strcmp(argv[5], "flat") == 0;
    const std::string root = argv[1];
    const uint64_t files = std::strtoull(argv[2], nullptr, 10);
    const uint64_t folders = std::max<uint64_t>(1, std::strtoull(argv[3], nullptr, 10));
    Random random{argc > 4 ? std::strtoull(argv[4], nullptr, 10) | 1 : 0x5EED5EEDULL};

    // Folder 0 is ROOT; folder i > 0 lives in a folder before it.
    std::vector<std::string> paths(folders);
    paths[0] = root;
    if (::mkdir(root.c_str(), 0755) != 0 && errno != EEXIST)
        fail(root);
    for (uint64_t i = 1; i < folders; ++i) {
        const uint64_t parent = flat ? 0 : random.below(i);
        paths[i] = paths[parent] + '/' + name(random, 'd', i);
        if (::mkdir(paths[i].c_str(), 0755) != 0)
            fail(paths[i]);
    }

    // Files, created folder by folder.
    std::vector<std::vector<uint64_t>> filesIn(folders);
    for (uint64_t f = 0; f < files; ++f)
        filesIn[flat ? 0 : random.below(folders)].push_back(f);
    for (uint64_t i = 0; i < folders; ++i) {
        if (filesIn[i].empty())
            continue;
        const int dir = ::open(paths[i].c_str(), O_RDONLY | O_DIRECTORY);
        if (dir < 0)
            fail(paths[i]);
        for (const uint64_t f : filesIn[i]) {
            const uint64_t bits = random.below(25); // 0 bytes, or from 2^(bits-1) to just under 2^bits, up to 16 MiB
            const uint64_t size = bits == 0 ? 0 : (uint64_t{1} << (bits - 1)) + random.below(uint64_t{1} << (bits - 1));
            const std::string file = name(random, 'f', f) + ".dat";
            const int fd = ::openat(dir, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0)
                fail(paths[i] + '/' + file);
            ::close(fd);
        }
        ::close(dir);
        std::vector<uint64_t>().swap(filesIn[i]);
    }
    return 0;
}
