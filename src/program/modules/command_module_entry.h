#pragma once

#include <QCoreApplication>
#include <QStringList>

// Defines the function a command module exports to the launcher (kavelin_run_command). It runs the
// command with the words after the command word and returns its exit code. The script engine and
// Qt's text codecs want an application object, even without a window.
#define KAVELIN_COMMAND_MODULE_ENTRY(chooseCommand)                                                  \
  extern "C" __attribute__((visibility("default"))) int kavelin_run_command(int argc, char** argv) { \
    QCoreApplication app(argc, argv);                                                                \
    const QStringList arguments = QCoreApplication::arguments();                                     \
    return chooseCommand(arguments.value(1))(arguments.mid(2));                                      \
  }

using CommandFunction = int (*)(const QStringList&);
