#pragma once

#include "objects/json_escapes.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

// The program's JSON encoder. It writes what the json2 rules prescribe:
// - texts in double quotes, with the escapes of objects/json_escapes.h;
// - members in the engine's enumeration order, own enumerable members only; functions and
//   undefined left out of objects and written as null in arrays;
// - numbers in the engine's notation, non-finite numbers as null;
// - compact (no blanks at all) without a gap; with a gap, one member or element per line, each
//   level indented by one more gap, ": " between name and value, "\n" between lines, and empty
//   objects and arrays as {} and [].

// Appends `text` as a quoted JSON text.
void AppendJsonQuoted(QString& out, QStringView text);
