// SPDX-License-Identifier: MIT
// Runs a program to its end for a test: its exit code, standard output and error. A program that does not
// end in time is killed and its result says so, so that a hung program never reads as a success.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace test {

struct ProgramRun {
  /// The exit code; -1 when the program could not start, crashed or was killed for taking too long.
  int code = -1;
  QByteArray out;
  QByteArray err;
  bool timedOut = false;
};

struct RunOptions {
  QString directory;
  QByteArray input;
  /// Empty: the test's own.
  QProcessEnvironment environment;
  int timeoutMs = 120000;
};

inline ProgramRun runProgram(const QString& program, const QStringList& arguments,
                             const RunOptions& options = {}) {
  QProcess process;
  if (!options.environment.isEmpty()) process.setProcessEnvironment(options.environment);
  if (!options.directory.isEmpty()) process.setWorkingDirectory(options.directory);
  process.start(program, arguments);
  ProgramRun run;
  if (!process.waitForStarted(options.timeoutMs)) {
    run.err = process.errorString().toUtf8();
    return run;
  }
  process.write(options.input);
  process.closeWriteChannel();
  if (!process.waitForFinished(options.timeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.timedOut = true;
  }
  run.out = process.readAllStandardOutput();
  run.err += process.readAllStandardError();
  if (!run.timedOut && process.exitStatus() == QProcess::NormalExit) run.code = process.exitCode();
  return run;
}

}  // namespace test
