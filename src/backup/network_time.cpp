/*
 * Reads the network time from a server's HTTP "Date:" header. FetchNetworkTime sends a HEAD
 * request and cuts the header value out of the response headers. ParseHttpDate splits that value
 * into tokens and sorts each token by its shape into a time, a month name, an ignorable word or a
 * number. NetworkTimeFromFields then clamps the fields into a valid date and moves it eight hours
 * on. Any unreadable part gives all zeros, which the clamp still turns into a valid date.
 */
#include "backup/network_time.h"

#include "http/request_com.h"
#include "platform/service_address.h"
#include "text/qt_codecs.h"
#include "text/text_helpers.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool IsLetters(std::string_view token) {
  return std::all_of(token.begin(), token.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool IsDigits(std::string_view token) {
  return !token.empty() &&
         std::all_of(token.begin(), token.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A decimal field of at most six digits (more cannot be a date field; it also keeps int safe).
bool ReadNumber(std::string_view token, int* value) {
  if (!IsDigits(token) || token.size() > 6) return false;
  int n = 0;
  for (char c : token) n = n * 10 + (c - '0');
  *value = n;
  return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int MonthOfName(std::string_view token) {
  static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int i = 0; i < 12; ++i)
    if (EqualsIgnoringCase(token, kMonths[i])) return i + 1;
  return 0;
}

bool IsWeekdayOrZone(std::string_view token) {
  static constexpr std::string_view kWords[] = {"Mon",      "Tue",    "Wed",     "Thu",       "Fri",      "Sat",
                                                "Sun",      "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                                "Saturday", "Sunday", "GMT",     "UTC",       "UT"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](std::string_view word) { return EqualsIgnoringCase(token, word); });
}

}  // namespace

HttpDateFields ParseHttpDate(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Spaces, tabs, commas and hyphens all separate tokens, so "06-Nov-94" gives the same three
    // tokens as "06 Nov 94", and a run of separators gives no empty token.
    std::size_t start = text.find_first_not_of(" \t,-", pos);
    if (start == std::string_view::npos) break;
    std::size_t end = text.find_first_of(" \t,-", start);
    if (end == std::string_view::npos) end = text.size();
    tokens.push_back(text.substr(start, end - start));
    pos = end;
  }

  HttpDateFields fields;
  bool haveTime = false;
  bool haveMonth = false;
  int numbers = 0;  // the first plain number is the day, the second the year
  for (std::string_view token : tokens) {
    // A token with a colon must be hh:mm:ss with each part all digits; "08:49" (no second colon),
    // "8::37" (an empty part) or a second time token rejects the whole date.
    if (token.find(':') != std::string_view::npos) {
      std::size_t first = token.find(':');
      std::size_t second = token.find(':', first + 1);
      if (haveTime || second == std::string_view::npos || !ReadNumber(token.substr(0, first), &fields.hour) ||
          !ReadNumber(token.substr(first + 1, second - first - 1), &fields.minute) ||
          !ReadNumber(token.substr(second + 1), &fields.second))
        return {};
      haveTime = true;
    } else if (IsLetters(token)) {
      if (int month = MonthOfName(token)) {
        if (haveMonth) return {};
        fields.month = month;
        haveMonth = true;
      } else if (!IsWeekdayOrZone(token)) {
        return {};
      }
    } else {
      int value = 0;
      // A third plain number, or a token mixing digits with a sign or letters such as "+0000",
      // rejects the date.
      if (!ReadNumber(token, &value) || numbers == 2) return {};
      // Only the order of plain numbers decides their meaning: in "Sun Nov  6 08:49:37 1994" the 6
      // is the day and 1994 the year. A two-digit year 94 gives 1994, and 05 gives 2005.
      if (numbers++ == 0) {
        fields.day = value;
      } else {
        // The older form writes two digits of the year.
        if (token.size() <= 2) value += value < 70 ? 2000 : 1900;
        fields.year = value;
      }
    }
  }
  // All three parts are needed, so a weekday and month with no time give all zeros.
  if (!haveTime || !haveMonth || numbers != 2) return {};
  return fields;
}

QDateTime NetworkTimeFromFields(const HttpDateFields& fields) {
  int year = std::clamp(fields.year, 100, 9999);
  int month = std::clamp(fields.month, 1, 12);
  int day = std::clamp(fields.day, 1, 31);
  // 30 February 2023 becomes 28 February, and 31 April becomes 30 April.
  day = std::min(day, QDate(year, month, 1).daysInMonth());
  QTime time(std::clamp(fields.hour, 0, 23), std::clamp(fields.minute, 0, 59), std::clamp(fields.second, 0, 59));
  // The fields are read as UTC and moved eight hours on, which rolls the date over: 1994-11-06
  // 20:00:00 becomes 1994-11-07 04:00:00.
  return QDateTime(QDate(year, month, day), time, Qt::UTC).addSecs(8 * 3600);
}

QString DefaultTimeServerUrl() {
  return QString::fromLocal8Bit(ServiceAddress("KAVELIN_TIME_URL", "http://www.baidu.com")) + QLatin1Char('/');
}

QDateTime FetchNetworkTime(const QString& url) {
  HttpComRequest request;
  request.url = QStringToGbk(url.isEmpty() ? DefaultTimeServerUrl() : url);
  request.method = 2;  // HEAD
  HttpComResult result = HttpRequestCom(request);
  // The value keeps the blank after "Date:", which the tokenizer skips as a separator.
  RuntimeText date = TextBetween(result.responseHeaders, "Date:", "\r\n");
  return NetworkTimeFromFields(ParseHttpDate(date));
}
