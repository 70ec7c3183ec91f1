#include "platform/service_address.h"

#include "support/scoped_environment.h"

#include <gtest/gtest.h>

namespace {

// The variable replaces the default only when it holds something; the result never ends in "/".
TEST(ServiceAddress, OverrideOrDefault) {
  struct Case {
    const char* name;
    const char* value;  // nullptr: the variable is not set
    QByteArray expected;
  };
  const Case cases[] = {
      {"unset", nullptr, "https://default.example"},
      {"empty", "", "https://default.example"},
      {"blank", "  ", "https://default.example"},
      {"override", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"blanks and slashes", " http://127.0.0.1:8080// ", "http://127.0.0.1:8080"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnvironment env("KAVELIN_TEST_SERVICE_URL", c.value);
    EXPECT_EQ(ServiceAddress("KAVELIN_TEST_SERVICE_URL", "https://default.example/"), c.expected);
  }
}

}  // namespace
