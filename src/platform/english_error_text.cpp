#include "platform/english_error_text.h"

#include <cstring>
#include <locale.h>

std::string EnglishErrorText(int error) {
  // The C locale's messages are the untranslated English ones.
  static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return english ? ::strerror_l(error, english) : std::strerror(error);
}
