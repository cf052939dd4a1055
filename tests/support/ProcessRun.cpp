/*
 * Starts a program, waits up to two minutes, and collects its exit code and both output streams.
 */
#include "support/ProcessRun.h"

#include <QProcess>

ProcessRun RunProgram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const std::function<void()>& childSetup)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (childSetup)
        process.setChildProcessModifier(childSetup);
    process.start(program, arguments);
    ProcessRun run;
    // On timeout the child is killed and reaped, and the run comes back with exit code -1 and no
    // output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}
