#pragma once

#include <QDateTime>
#include <QString>
#include <string_view>

// The date and time fields of an HTTP "Date:" value; all 0 when it could not be read.
struct HttpDateFields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Reads an HTTP date: "Sun, 06 Nov 1994 08:49:37 GMT", and the two older forms
// "Sunday, 06-Nov-94 08:49:37 GMT" and "Sun Nov  6 08:49:37 1994". Leading blanks are skipped.
// Fields are taken as written (out-of-range values are kept for the clamp); anything else gives all 0.
HttpDateFields ParseHttpDate(std::string_view text);

// The network time from read fields: each field clamped (year 100..9999, month 1..12, day 1..31 and
// then to the month's length, hour 0..23, minute and second 0..59), then 8 hours later (China time),
// rolling the date over. All-zero fields give 1 January of the year 100, 08:00:00.
QDateTime NetworkTimeFromFields(const HttpDateFields& fields);

// The time server: $KAVELIN_TIME_URL or http://www.baidu.com, followed by "/".
QString DefaultTimeServerUrl();

// Asks the time server for its "Date:" header with a HEAD request and returns the network time; when
// the request fails or the header cannot be read, 1 January of the year 100, 08:00:00. `url` empty
// means the default time server. Blocks the calling thread for the request.
QDateTime FetchNetworkTime(const QString& url = {});
