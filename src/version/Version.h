#pragma once

#include "version/VersionInfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// The language part of a string block's key; each stands for a Windows
// language identifier (LanguageId).
enum class Language : int {
    Arabic, Bulgarian, Catalan, TraditionalChinese, Czech, Danish, German, Greek,
    USEnglish, CastilianSpanish, Finnish, French, Hebrew, Hungarian, Icelandic, Italian,
    Japanese, Korean, Dutch, NorwegianBokmal, Polish, BrazilianPortuguese, RhaetoRomanic,
    Romanian, Russian, CroatoSerbian, Slovak, Albanian, Swedish, Thai, Turkish, Urdu,
    Bahasa, SimplifiedChinese, SwissGerman, UKEnglish, MexicanSpanish, BelgianFrench,
    SwissItalian, BelgianDutch, NorwegianNynorsk, Portuguese, SerboCroatian, CanadianFrench,
    SwissFrench,
};
inline constexpr int LanguageCount = int(Language::SwissFrench) + 1;

// The code-page part of a string block's key (CodePage).
enum class CharacterSet : int {
    ASCII, Japan, Korea, Taiwan, Unicode, Latin2, Cyrillic, Multilingual, Greek,
    Turkish, Hebrew, Arabic,
};
inline constexpr int CharacterSetCount = int(CharacterSet::Arabic) + 1;

uint16_t LanguageId(Language language);      // Language::USEnglish: 0x0409
uint16_t CodePage(CharacterSet characterSet); // CharacterSet::Multilingual: 1252

// Reads the version information of one file: the fixed part (file and product
// version numbers, target system, file type and subtype) and eleven texts from
// one language block of the string table. Every change of the file name, language or
// character set reads the file again, completely, before it returns, and then
// fires changed. Nothing is cached.
//
// Not tied to any thread's events: it may be made on one thread and used on
// another, one thread at a time.
class VersionResource : public QObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray fileName READ fileName WRITE setFileName NOTIFY changed)
    Q_PROPERTY(Language language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(CharacterSet characterSet READ characterSet WRITE setCharacterSet NOTIFY changed)
    Q_PROPERTY(VersionInfo versionInfo READ versionInfo NOTIFY changed)

public:
    // The file name starts as the running program's own executable, the language as
    // Language::USEnglish, the character set as CharacterSet::Multilingual (string block 040904E4); its
    // values are read at once, without changed.
    explicit VersionResource(QObject* owner = nullptr);
    ~VersionResource() override;

    // The file's path as bytes.
    const QByteArray& fileName() const { return m_fileName; }
    void setFileName(const QByteArray& fileName);

    Language language() const { return m_language; }
    void setLanguage(Language language);

    CharacterSet characterSet() const { return m_characterSet; }
    void setCharacterSet(CharacterSet characterSet);

    const VersionInfo& versionInfo() const { return m_versionInfo; }

    // Whether fileName differs from the program's executable: only then is it
    // worth saving with the component's settings.
    bool isFileNameStored() const { return m_fileNameStored; }

    // The path of the running program's executable.
    static QByteArray executablePath();

Q_SIGNALS:
    void changed();

private:
    void reload();

    QByteArray m_executablePath; // read once: it does not change while the program runs
    QByteArray m_fileName;
    Language m_language = Language::USEnglish;
    CharacterSet m_characterSet = CharacterSet::Multilingual;
    VersionInfo m_versionInfo;
    bool m_fileNameStored = false;
};

// The version callback of a scan (ScanRequest::version): the product version of
// a file, read from string block 040904E4 or the fixed part, as
// VersionResource reads it at its defaults. Only a regular file itself is
// read: a symlink, a FIFO or a device gives an empty text. Safe on any thread.
std::function<QString(int folderFd, const QByteArray& name)> ProductVersionCallback();
