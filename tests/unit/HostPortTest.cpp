/*
 * Checks that tools::SplitHostPort accepts only text with exactly one colon and a non-empty host
 * and port. It must return both parts for these and an empty result for anything else.
 */
#include "tools/HostPort.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitHostPort, TakesOneColonWithBothSidesAndNothingElse) {
  const struct {
    const char* text;
    const char* host;  // nullptr: refused
    const char* port;
  } cases[] = {{"192.0.2.5:8080", "192.0.2.5", "8080"},
               {"server.school:13333", "server.school", "13333"},
               {"192.0.2.5", nullptr, nullptr},
               {"192.0.2.5:", nullptr, nullptr},
               {":8080", nullptr, nullptr},
               {"192.0.2.5:80:90", nullptr, nullptr},
               {"", nullptr, nullptr}};
  // Refused cases check only for an empty result; accepted ones compare both parts.
  for (const auto& c : cases) {
    const auto split = tools::SplitHostPort(c.text);
    if (!c.host) {
      EXPECT_FALSE(split) << c.text;
      continue;
    }
    ASSERT_TRUE(split) << c.text;
    EXPECT_EQ(split->host, c.host);
    EXPECT_EQ(split->port, c.port);
  }
}

}  // namespace
