#pragma once

#include <string>
#include <string_view>

// Appends the UTF-8 of GbkToQString(gbk) to `out`, made straight from the GBK bytes: for searching
// many GBK notes as UTF-8 without a UTF-16 text in between.
void AppendGbkAsUtf8(std::string_view gbk, std::string* out);
