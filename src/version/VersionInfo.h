#pragma once

#include <QMetaType>
#include <QString>

// The values read from a file's version information. All are empty when
// nothing has been read.
struct VersionInfo {
    Q_GADGET
    Q_PROPERTY(QString Comment MEMBER Comment)
    Q_PROPERTY(QString CompanyName MEMBER CompanyName)
    Q_PROPERTY(QString FileDescription MEMBER FileDescription)
    Q_PROPERTY(QString FileVersion MEMBER FileVersion)
    Q_PROPERTY(QString InternalName MEMBER InternalName)
    Q_PROPERTY(QString LegalCopyright MEMBER LegalCopyright)
    Q_PROPERTY(QString LegalTradeMarks MEMBER LegalTradeMarks)
    Q_PROPERTY(QString OriginalFileName MEMBER OriginalFileName)
    Q_PROPERTY(QString PrivateBuild MEMBER PrivateBuild)
    Q_PROPERTY(QString ProductName MEMBER ProductName)
    Q_PROPERTY(QString ProductVersion MEMBER ProductVersion)
    Q_PROPERTY(QString SpecialBuild MEMBER SpecialBuild)
    Q_PROPERTY(QString FileOS MEMBER FileOS)
    Q_PROPERTY(QString FileType MEMBER FileType)
    Q_PROPERTY(QString FileSubType MEMBER FileSubType)

public:
    QString Comment;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;      // always the fixed part's four numbers
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFileName;
    QString PrivateBuild;
    QString ProductName;
    QString ProductVersion;   // the string table's, else the fixed part's four numbers
    QString SpecialBuild;
    QString FileOS;
    QString FileType;
    QString FileSubType;

    bool operator==(const VersionInfo&) const = default;
};
