#pragma once

#include <QByteArray>

// The base address ("scheme://host[:port]", no trailing "/") of an outside service the program talks
// to: the environment variable's value when it is set and not blank (so tests and private servers can
// stand in), else the built-in default. Blanks around the value and trailing "/" are dropped.
QByteArray ServiceAddress(const char* variable, const char* fallback);
