#pragma once

#include <QStringList>

int RunRegexCommand(const QStringList& arguments);
