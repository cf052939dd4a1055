/*
 * Points XDG_CONFIG_HOME at a QTemporaryDir for the object's life, and reads, writes or blocks the
 * settings file beneath it.
 */
#include "support/TemporarySettings.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The old value is read before the change so that the destructor can put it back.
TemporarySettings::TemporarySettings() : m_previousHome(qgetenv("XDG_CONFIG_HOME"))
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
}

TemporarySettings::~TemporarySettings()
{
    // Back to the program's usual folder (the test program's own, see
    // ConfigHome.cpp).
    qputenv("XDG_CONFIG_HOME", m_previousHome);
}

QString TemporarySettings::fileName() const
{
    return m_dir.path() + QStringLiteral("/Quenmark/Trovalix.ini");
}

bool TemporarySettings::exists() const
{
    return QFile::exists(fileName());
}

QByteArray TemporarySettings::text() const
{
    QFile file(fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TemporarySettings::setText(const QByteArray& text)
{
    // QVERIFY and QCOMPARE return from this function on failure, which fails the running test and
    // skips the steps after them.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Quenmark")));
    QFile file(fileName());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

void TemporarySettings::makeUnwritable()
{
    const QString blocker = m_dir.path() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // This is a path under a regular file, so creating its folders fails.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker + QStringLiteral("/config")));
}
