/*
 * Command-line backup and restore entry points; RunBackupCommand returns its exit code.
 */
#pragma once

#include <QStringList>

int RunBackupCommand(const QStringList& arguments);
int RunRestoreCommand(const QStringList& arguments);
