/*
 * Maps the Language and CharacterSet enums to the two numbers of a string-block key, and keeps
 * VersionResource's values in step with its settings. Each setter stores its value, rereads the
 * file through FileByteSource and ReadVersionInfo, then fires changed. ProductVersionCallback does
 * the same read at the default key, once per file of a scan.
 */
#include "version/Version.h"

#include "version/FileByteSource.h"
#include "version/VersionInfoParser.h"

#include <unistd.h>

#include <array>
#include <memory>

uint16_t LanguageId(Language language)
{
    // The first 33 follow one another from Arabic (0x0401) to Bahasa (0x0421).
    static constexpr std::array<uint16_t, LanguageCount - int(Language::SimplifiedChinese)> others = {
        0x0804, 0x0807, 0x0809, 0x080A, 0x080C, 0x0810, 0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C,
    };
    const int index = int(language);
    // Example: Language::USEnglish is index 8, giving 0x0401 + 8 = 0x0409; an index outside both
    // ranges falls back to that same value.
    if (index >= int(Language::Arabic) && index <= int(Language::Bahasa))
        return uint16_t(0x0401 + index);
    if (index >= int(Language::SimplifiedChinese) && index < LanguageCount)
        return others[size_t(index - int(Language::SimplifiedChinese))];
    return LanguageId(Language::USEnglish);
}

uint16_t CodePage(CharacterSet characterSet)
{
    static constexpr std::array<uint16_t, CharacterSetCount> pages = {
        0, 932, 949, 950, 1200, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
    };
    const int index = int(characterSet);
    // Any out-of-range value falls back to Multilingual's page, 1252 at index 7.
    if (index >= 0 && index < CharacterSetCount)
        return pages[size_t(index)];
    return CodePage(CharacterSet::Multilingual);
}

QByteArray VersionResource::executablePath()
{
    std::array<char, 4096> buffer;
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink writes no terminating zero, and a result that fills the whole buffer may have been
    // cut short, so it is dropped.
    if (n <= 0 || size_t(n) >= buffer.size())
        return {};
    return QByteArray(buffer.data(), n);
}

// m_executablePath is declared before m_fileName, so it is already set when it is copied.
VersionResource::VersionResource(QObject* owner)
    : QObject(owner), m_executablePath(executablePath()), m_fileName(m_executablePath)
{
    reload();
}

VersionResource::~VersionResource() = default;

void VersionResource::setFileName(const QByteArray& fileName)
{
    m_fileName = fileName;
    m_fileNameStored = fileName != m_executablePath;
    reload();
    Q_EMIT changed();
}

void VersionResource::setLanguage(Language language)
{
    m_language = language;
    reload();
    Q_EMIT changed();
}

void VersionResource::setCharacterSet(CharacterSet characterSet)
{
    m_characterSet = characterSet;
    reload();
    Q_EMIT changed();
}

void VersionResource::reload()
{
    // Cleared first, so a file that cannot be opened or parsed leaves every value empty.
    m_versionInfo = {};
    const FileByteSource file(m_fileName);
    if (file.isOpen())
        m_versionInfo = ReadVersionInfo(file, LanguageId(m_language), CodePage(m_characterSet));
}

std::function<QString(int folderFd, const QByteArray& name)> ProductVersionCallback()
{
    return [](int folderFd, const QByteArray& name) {
        const FileByteSource file(folderFd, name);
        if (!file.isOpen())
            return QString();
        return ReadVersionInfo(file, LanguageId(Language::USEnglish), CodePage(CharacterSet::Multilingual)).ProductVersion;
    };
}
