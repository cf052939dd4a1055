#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// What a program run by a test did.
struct ProcessRun {
    int exitCode = -1; // -1: it crashed or did not end within two minutes
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `arguments` in `environment` and waits for it to end.
// `childSetup`, when given, runs in the new process just before the program
// starts (to change its folder or its limits); it may only make system calls.
ProcessRun RunProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const std::function<void()>& childSetup = {});
