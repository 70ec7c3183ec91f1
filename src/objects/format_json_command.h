#pragma once

#include <QStringList>

int RunFormatJsonCommand(const QStringList& arguments);
