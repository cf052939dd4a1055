// Times the tree's loading of subfolders, as the window does it: the list of a
// selected folder's sub-folders, and the lists of each of those (what expanding
// the folder's node loads, one level ahead). Prints the median of ROUNDS runs.
//
//   load_subfolders FOLDER [ROUNDS]
#include "navigation/ScanProgressText.h"
#include "navigation/Subfolders.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

template <typename Work>
double medianSeconds(int rounds, Work work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: load_subfolders FOLDER [ROUNDS]\n");
        return 2;
    }
    QByteArray folder(argv[1]);
    if (!folder.endsWith('/'))
        folder += '/';
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const QCollator order = CaseInsensitive(QCollator(QLocale::system()));
    size_t texts = 0;
    // The status texts the window makes of the names found.
    const ScanProgressText shown(folder);
    const auto status = [&texts, &shown](const QByteArray& name) { texts += shown.subfolder(name).isEmpty() ? 0 : 1; };

    QVector<QByteArray> names;
    const double select = medianSeconds(rounds, [&] { names = ListSubfolders(folder, order, status); });
    size_t below = 0;
    const double expand = medianSeconds(rounds, [&] {
        below = 0;
        for (const QByteArray& name : names)
            below += static_cast<size_t>(ListSubfolders(folder + name + '/', order, status).size());
    });
    std::printf("select: %lld sub-folders listed and sorted in %.4f s\n", static_cast<long long>(names.size()), select);
    std::printf("expand: %lld folders listed, %zu sub-folders found, in %.4f s\n", static_cast<long long>(names.size()),
                below, expand);
    return 0;
}
