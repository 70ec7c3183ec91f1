#pragma once

#include <QStringList>

int RunRequestCommand(const QStringList& arguments);
