#include "version/Version.h"

#include "version/FileByteSource.h"
#include "version/VersionInfoParser.h"

#include <unistd.h>

#include <array>
#include <memory>

uint16_t LanguageId(TLanguage language)
{
    // The first 33 follow one another from Arabic (0x0401) to Bahasa (0x0421).
    static constexpr std::array<uint16_t, LanguageCount - lnSimplifiedChinese> others = {
        0x0804, 0x0807, 0x0809, 0x080A, 0x080C, 0x0810, 0x0813, 0x0814, 0x0816, 0x081A, 0x0C0C, 0x100C,
    };
    if (language >= lnArabic && language <= lnBahasa)
        return uint16_t(0x0401 + language);
    if (language >= lnSimplifiedChinese && language < LanguageCount)
        return others[size_t(language - lnSimplifiedChinese)];
    return LanguageId(lnUSEnglish);
}

uint16_t CodePage(TCharacterSet characterSet)
{
    static constexpr std::array<uint16_t, CharacterSetCount> pages = {
        0, 932, 949, 950, 1200, 1250, 1251, 1252, 1253, 1254, 1255, 1256,
    };
    if (characterSet >= 0 && characterSet < CharacterSetCount)
        return pages[size_t(characterSet)];
    return CodePage(csMultilingual);
}

QByteArray TVersionResource::executablePath()
{
    std::array<char, 4096> buffer;
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || size_t(n) >= buffer.size())
        return {};
    return QByteArray(buffer.data(), n);
}

TVersionResource::TVersionResource(QObject* owner)
    : QObject(owner), m_executablePath(executablePath()), m_fileName(m_executablePath)
{
    reload();
}

TVersionResource::~TVersionResource() = default;

void TVersionResource::setFileName(const QByteArray& fileName)
{
    m_fileName = fileName;
    m_fileNameStored = fileName != m_executablePath;
    reload();
    Q_EMIT OnChange();
}

void TVersionResource::setLanguage(TLanguage language)
{
    m_language = language;
    reload();
    Q_EMIT OnChange();
}

void TVersionResource::setCharacterSet(TCharacterSet characterSet)
{
    m_characterSet = characterSet;
    reload();
    Q_EMIT OnChange();
}

void TVersionResource::reload()
{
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
        return ReadVersionInfo(file, LanguageId(lnUSEnglish), CodePage(csMultilingual)).ProductVersion;
    };
}
