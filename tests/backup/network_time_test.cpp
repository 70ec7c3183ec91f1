/*
 * Tests the HTTP time source for backup names. ParseHttpDate reads the three HTTP date forms into
 * fields, giving zero fields on any failure. NetworkTimeFromFields clamps the fields into a valid
 * date and adds eight hours, and BackupTimeText formats the result. FetchNetworkTime sends a HEAD
 * request to the URL from KAVELIN_TIME_URL or a default, falling back to the zero-field time when
 * the request or parse fails.
 */
#include "backup/backup_format.h"
#include "backup/network_time.h"
#include "support/local_http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Formats the fields unpadded, so 2021-07-29 10:05:03 reads 2021-7-29 10:5:3 and the expected
// strings stay short.
std::string Fields(const HttpDateFields& f) {
  char text[64];
  std::snprintf(text, sizeof text, "%d-%d-%d %d:%d:%d", f.year, f.month, f.day, f.hour, f.minute, f.second);
  return text;
}

TEST(ParseHttpDate, ReadsTheThreeHttpFormsAndNothingElse) {
  // A leading space is accepted, and out-of-range values are kept as written. Missing seconds, an
  // unknown month, trailing text or an oversized number give all zeros.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-6 8:49:37"},
      {" Thu, 29 Jul 2021 10:05:03 GMT", "2021-7-29 10:5:3"},
      {"Sunday, 06-Nov-94 08:49:37 GMT", "1994-11-6 8:49:37"},
      {"Sun Nov  6 08:49:37 1994", "1994-11-6 8:49:37"},
      {"Mon, 31 feb 2021 25:61:99 GMT", "2021-2-31 25:61:99"},  // read as written; the clamp follows
      {"", "0-0-0 0:0:0"},
      {"yesterday", "0-0-0 0:0:0"},
      {"Sun, 06 Nov 1994 GMT", "0-0-0 0:0:0"},
      {"Sun, 06 Xyz 1994 08:49:37 GMT", "0-0-0 0:0:0"},
      {"Sun, 06 Nov 1994 08:49 GMT", "0-0-0 0:0:0"},
      {"Sun, 06 Nov 1994 08:49:37 GMT 12", "0-0-0 0:0:0"},
      {"Sun, 9999999999 Nov 1994 08:49:37 GMT", "0-0-0 0:0:0"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Fields(ParseHttpDate(text)), expected) << text;
}

TEST(NetworkTime, FieldsAreClampedThenShiftedEightHours) {
  // Zero fields clamp up to 100-1-1 0:00, which reads 8时 after the shift. Year 50 and negative
  // times clamp the same way. 12000-13-40 12:00 caps at 9999-12-31 12:00, then 20:00. Zero minutes
  // and seconds are left out of the text.
  const std::vector<std::pair<HttpDateFields, QString>> cases = {
      {{}, "100年1月1日8时"},                      // a failed request
      {{2021, 7, 29, 16, 0, 0}, "2021年7月30日"},  // exactly midnight after the shift: the date alone
      {{2021, 7, 29, 10, 5, 3}, "2021年7月29日18时5分3秒"},
      {{2021, 2, 31, 25, 61, 99}, "2021年3月1日7时59分59秒"},  // 28 Feb 23:59:59 + 8 h
      {{2024, 2, 30, 0, 0, 0}, "2024年2月29日8时"},            // leap year
      {{2021, 12, 31, 20, 0, 0}, "2022年1月1日4时"},
      {{50, 0, 0, -3, -1, -1}, "100年1月1日8时"},
      {{12000, 13, 40, 12, 0, 0}, "9999年12月31日20时"},
  };
  for (const auto& [fields, text] : cases)
    EXPECT_EQ(BackupTimeText(NetworkTimeFromFields(fields)), text) << Fields(fields);
}

TEST(NetworkTime, DefaultServerComesFromTheEnvironment) {
  qunsetenv("KAVELIN_TIME_URL");
  EXPECT_EQ(DefaultTimeServerUrl(), "http://www.baidu.com/");
  // A URL from the environment gets a trailing slash.
  qputenv("KAVELIN_TIME_URL", "http://127.0.0.1:9");
  EXPECT_EQ(DefaultTimeServerUrl(), "http://127.0.0.1:9/");
  // The variable is unset again so that later tests see the default.
  qunsetenv("KAVELIN_TIME_URL");
}

TEST(FetchNetworkTime, ReadsTheDateHeaderOfAHeadRequest) {
  LocalHttpServer server([](const TestHttpRequest&) {
    // 10:05:03 GMT plus eight hours gives 18:05:03 on the same day.
    return TestHttpResponse::Text("").Header("Date", "Thu, 29 Jul 2021 10:05:03 GMT");
  });
  ASSERT_TRUE(server.listening());
  qputenv("KAVELIN_TIME_URL", server.BaseUrl().c_str());
  QDateTime time = FetchNetworkTime();
  qunsetenv("KAVELIN_TIME_URL");
  EXPECT_EQ(BackupTimeText(time), "2021年7月29日18时5分3秒");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.LastRequest().method, "HEAD");
  EXPECT_EQ(server.LastRequest().target, "/");
}

TEST(FetchNetworkTime, FailuresGiveTheFallbackTime) {
  LocalHttpServer noDate([](const TestHttpRequest&) { return TestHttpResponse::Text(""); });
  LocalHttpServer badDate(
      [](const TestHttpRequest&) { return TestHttpResponse::Text("").Header("Date", "not a date"); });
  int closedPort = 0;
  {
    // The server closes its port when this scope ends, leaving a URL that refuses connections.
    LocalHttpServer gone;
    closedPort = gone.port();
  }
  // A missing Date header, an unparsable one and a refused connection each give the fallback time.
  for (const std::string& url :
       {noDate.Url("/"), badDate.Url("/"), "http://127.0.0.1:" + std::to_string(closedPort) + "/"})
    EXPECT_EQ(BackupTimeText(FetchNetworkTime(QString::fromStdString(url))), "100年1月1日8时") << url;
}

}  // namespace
