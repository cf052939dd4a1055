#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What a program run by a test did.
struct ProcessRun {
    int exitCode = -1; // -1: it crashed or did not end within two minutes
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `arguments` in `environment` and waits for it to end.
ProcessRun RunProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
