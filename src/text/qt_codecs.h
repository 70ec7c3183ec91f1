#pragma once

#include "text/codecs.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

// The edges to Qt: widgets and file names travel as QString. Kept apart from text/codecs.h so that
// code needing no Qt (the command words) links none.
// Unlike the RuntimeText conversions these keep zero bytes: the whole input is converted.
QString GbkToQString(std::string_view gbk);
// The same, and for every UTF-16 unit of the result the byte offset in `gbk` where its character
// begins, followed by one entry holding gbk.size() (so a span of units maps to a span of bytes).
QString GbkToQString(std::string_view gbk, std::vector<uint32_t>* unitOffsets);
RuntimeText QStringToGbk(const QString& text);
RuntimeText QStringToGbk(QStringView text);
// True when every character of the text has a GBK form, so QStringToGbk loses nothing.
bool GbkCanHold(const QString& text);
