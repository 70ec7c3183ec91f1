#pragma once

#include "http/text/runtime_text.h"

#include <QString>
#include <string_view>

// Conversions between the program's GBK texts and the encodings on the wire, in the engines and in
// the widgets. None of them fails: what a target charset cannot hold becomes '?', and bytes that are
// not valid in the source charset become '?' as well.

// UTF-16LE code units followed by one zero unit; empty for an empty text.
RuntimeBytes GbkToUtf16(std::string_view gbk);
// Decodes UTF-16LE (an odd last byte is ignored; the text ends at the first zero unit).
RuntimeText Utf16ToGbk(std::string_view utf16le);
RuntimeBytes GbkToUtf8(std::string_view gbk);
// The input ends at its first zero byte.
RuntimeText Utf8ToGbk(std::string_view utf8);

// "%XX" escapes of every byte (a space becomes "+"); see the definition for the two options.
RuntimeText UrlEncode(std::string_view text, bool keepUnreserved = false, bool asUtf8 = false);
RuntimeText Base64Encode(std::string_view bytes);
// Decodes bytes in the charset named `from` and encodes them in `to` (any name iconv knows), then drops
// `skip` bytes from the front. Empty names mean "UTF-8" and "GBK". An unknown charset gives empty bytes.
RuntimeBytes ConvertCharset(std::string_view bytes, std::string_view from = "UTF-8",
                            std::string_view to = "GBK", int skip = 0);

// The edges to Qt: widgets and file names travel as QString.
QString GbkToQString(std::string_view gbk);
RuntimeText QStringToGbk(const QString& text);
// True when every character of the text has a GBK form, so QStringToGbk loses nothing.
bool GbkCanHold(const QString& text);
