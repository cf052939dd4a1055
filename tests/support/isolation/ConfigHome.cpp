// Compiled into every test program: before anything else runs, the program's
// configuration folder (XDG_CONFIG_HOME) becomes a fresh temporary folder of
// its own, removed at the end; so does its data folder (XDG_DATA_HOME, where
// the trash is). No test reads or writes the settings of the
// person running it, and no run sees what an earlier one saved.
//
// Qt's own settings (the file dialog's QtProject.conf) take their folder once,
// at their first use, and write it when the program ends: they are pinned to
// this folder, so that a test's TemporarySettings folder, removed by then, is
// not made again to hold them.

#include <QSettings>
#include <QString>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ConfigHome {
    std::string path;

    ConfigHome()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/trovalix-test-config-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort(); // running against the real settings would be worse
        path = pattern;
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        // Nor its trash: whatever a test moves there lands in this folder.
        const std::string data = path + "/data";
        if (::mkdir(data.c_str(), 0700) != 0)
            std::abort();
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QString::fromLocal8Bit(path.c_str()));
    }

    ~ConfigHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const ConfigHome home;

} // namespace
