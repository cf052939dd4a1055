#pragma once

#include "version/VersionInfo.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

// The language part of a string block's key; each stands for a Windows
// language identifier (LanguageId).
enum TLanguage : int {
    lnArabic, lnBulgarian, lnCatalan, lnTraditionalChinese, lnCzech, lnDanish, lnGerman, lnGreek,
    lnUSEnglish, lnCastilianSpanish, lnFinnish, lnFrench, lnHebrew, lnHungarian, lnIcelandic, lnItalian,
    lnJapanese, lnKorean, lnDutch, lnNorwegianBokmal, lnPolish, lnBrazilianPortuguese, lnRhaetoRomanic,
    lnRomanian, lnRussian, lnCroatoSerbian, lnSlovak, lnAlbanian, lnSwedish, lnThai, lnTurkish, lnUrdu,
    lnBahasa, lnSimplifiedChinese, lnSwissGerman, lnUKEnglish, lnMexicanSpanish, lnBelgianFrench,
    lnSwissItalian, lnBelgianDutch, lnNorwegianNynorsk, lnPortuguese, lnSerboCroatian, lnCanadianFrench,
    lnSwissFrench,
};
inline constexpr int LanguageCount = lnSwissFrench + 1;

// The code-page part of a string block's key (CodePage).
enum TCharacterSet : int {
    csASCII, csJapan, csKorea, csTaiwan, csUnicode, csLatin2, csCyrillic, csMultilingual, csGreek,
    csTurkish, csHebrew, csArabic,
};
inline constexpr int CharacterSetCount = csArabic + 1;

uint16_t LanguageId(TLanguage language);      // lnUSEnglish: 0x0409
uint16_t CodePage(TCharacterSet characterSet); // csMultilingual: 1252

// Reads the version information of one file: the fixed part (file and product
// version numbers, target system, file type and subtype) and eleven texts from
// one language block of the string table. Every change of FileName, Language or
// CharacterSet reads the file again, completely, before it returns, and then
// fires OnChange. Nothing is cached.
//
// Not tied to any thread's events: it may be made on one thread and used on
// another, one thread at a time.
class TVersionResource : public QObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray FileName READ FileName WRITE setFileName NOTIFY OnChange)
    Q_PROPERTY(TLanguage Language READ Language WRITE setLanguage NOTIFY OnChange)
    Q_PROPERTY(TCharacterSet CharacterSet READ CharacterSet WRITE setCharacterSet NOTIFY OnChange)
    Q_PROPERTY(TVersionInfo VersionInfo READ VersionInfo NOTIFY OnChange)

public:
    // FileName starts as the running program's own executable, Language as
    // lnUSEnglish, CharacterSet as csMultilingual (string block 040904E4); its
    // values are read at once, without OnChange.
    explicit TVersionResource(QObject* owner = nullptr);
    ~TVersionResource() override;

    // The file's path as bytes.
    const QByteArray& FileName() const { return m_fileName; }
    void setFileName(const QByteArray& fileName);

    TLanguage Language() const { return m_language; }
    void setLanguage(TLanguage language);

    TCharacterSet CharacterSet() const { return m_characterSet; }
    void setCharacterSet(TCharacterSet characterSet);

    const TVersionInfo& VersionInfo() const { return m_versionInfo; }

    // Whether FileName differs from the program's executable: only then is it
    // worth saving with the component's settings.
    bool isFileNameStored() const { return m_fileNameStored; }

    // The path of the running program's executable.
    static QByteArray executablePath();

Q_SIGNALS:
    void OnChange();

private:
    void reload();

    QByteArray m_executablePath; // read once: it does not change while the program runs
    QByteArray m_fileName;
    TLanguage m_language = lnUSEnglish;
    TCharacterSet m_characterSet = csMultilingual;
    TVersionInfo m_versionInfo;
    bool m_fileNameStored = false;
};

// The version callback of a scan (ScanRequest::version): the product version of
// a file, read from string block 040904E4 or the fixed part, as
// TVersionResource reads it at its defaults. Only a regular file itself is
// read: a symlink, a FIFO or a device gives an empty text. Safe on any thread.
std::function<QString(int folderFd, const QByteArray& name)> ProductVersionCallback();
