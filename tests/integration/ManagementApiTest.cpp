/*
 * Exercises the management API against a reference server. Each fixture helper turns one
 * asynchronous operation into a blocking call by fulfilling a promise from its completion
 * callback, posted on the fixture's loop. Discovery turns a basic host:port into the site's web
 * address. A FixedSite then feeds that address to ManagementApi, whose operations read the socket
 * server, server time, weather and buildings. The reference server is driven through admin
 * endpoints to fix its clock, script replies and report the requests it saw, while LogCapture
 * counts what was logged.
 */
#include "dal/ManagementApi.h"

#include <gtest/gtest.h>

#include <ctime>
#include <future>

#include "LogCapture.h"
#include "ReferenceServer.h"
#include "WaitFor.h"
#include "system/ServerClock.h"
#include "system/ServerTimeFeed.h"
#include "tools/IoLoop.h"

namespace {

using testing_support::LogCapture;
using testing_support::ReferenceServer;
using tools::FailedStep;

// A site source that answers every GetSiteAddr call with the address it was built with. An empty
// address makes operations fail at the URL step.
class FixedSite : public dal::SiteAddressSource {
 public:
  explicit FixedSite(std::string address) : m_address(std::move(address)) {}
  std::string GetSiteAddr() override { return m_address; }

 private:
  std::string m_address;
};

class ManagementApiTest : public testing::Test {
 protected:
  // The basic address as host:port with no scheme, the form discovery takes.
  std::string BasicAddr() const { return "127.0.0.1:" + std::to_string(m_server.WebPort()); }
  // Holds the server's clock at 2024-03-01 07:30:12 local time.
  void FixServerClock() {
    // tm_year counts from 1900 and tm_mon from 0, so 2 is March. tm_isdst = -1 lets mktime decide
    // whether daylight saving applies, and the result is the local time's epoch seconds.
    std::tm moment{};
    moment.tm_year = 2024 - 1900;
    moment.tm_mon = 2;
    moment.tm_mday = 1;
    moment.tm_hour = 7;
    moment.tm_min = 30;
    moment.tm_sec = 12;
    moment.tm_isdst = -1;
    Json::Value clock;
    clock["fixed"] = static_cast<Json::Int64>(std::mktime(&moment));
    m_server.Post("/admin/clock", clock);
  }
  // Makes the reference server answer the given path with the given body, so tests can script bad
  // replies.
  void Script(const std::string& path, const std::string& body) {
    Json::Value script;
    script["path"] = path;
    script["body"] = body;
    m_server.Post("/admin/http", script);
  }

  // What an operation answers on the loop, waited for here.
  template <typename T, typename Ask>
  tools::Outcome<T> Asked(Ask ask) {
    // The callback captures the promise by reference. This holds because get() blocks until
    // set_value, so the promise outlives every use. A second call to done would throw from
    // set_value.
    std::promise<tools::Outcome<T>> answer;
    ask(m_loop.Context(), [&](tools::Outcome<T> value) { answer.set_value(std::move(value)); });
    return answer.get_future().get();
  }
  tools::Outcome<std::string> SubSystem(const std::string& basicAddr, const std::string& systemId) {
    // Each helper adapts one operation to Asked: the generic lambda receives the loop's context
    // and the completion callback and forwards both.
    return Asked<std::string>([&](auto& io, auto done) { dal::AskSubSystemInfo(io, basicAddr, systemId, done); });
  }
  tools::Outcome<std::string> ServerTime(dal::ManagementApi& api) {
    return Asked<std::string>([&](auto& io, auto done) { api.AskServerTime(io, done); });
  }
  tools::Outcome<std::string> SocketServer(dal::ManagementApi& api) {
    return Asked<std::string>([&](auto& io, auto done) { api.AskSocketServer(io, done); });
  }
  tools::Outcome<dal::WeatherInfo> Weather(dal::ManagementApi& api) {
    return Asked<dal::WeatherInfo>([&](auto& io, auto done) { api.AskWeather(io, done); });
  }
  tools::Outcome<std::vector<dal::BuildingInfo>> Buildings(dal::ManagementApi& api) {
    return Asked<std::vector<dal::BuildingInfo>>([&](auto& io, auto done) { api.AskBuildingFloorRoomSimple(io, done); });
  }

  // Members are destroyed in reverse order, so the loop goes first, then the server, then the log
  // capture.
  LogCapture m_log;
  ReferenceServer m_server;
  tools::IoLoop m_loop;
};

TEST_F(ManagementApiTest, DiscoveryFindsTheSiteWithTheExactRequest) {
  // Discovery answers with the site's web address, ending in a slash.
  EXPECT_EQ(SubSystem(BasicAddr(), "M20").ValueOr(""),
            "http://127.0.0.1:" + std::to_string(m_server.WebPort()) + "/");
  const Json::Value requests = m_server.Get("/admin/http/requests");
  ASSERT_EQ(requests.size(), 1u);
  // The request carries the absolute URL, with sysID set and subjectID left empty.
  EXPECT_EQ(requests[0]["target"].asString(), "http://" + BasicAddr() +
                                                  "/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo"
                                                  "?sysID=M20&subjectID=");
  // An unknown system id is a failed answer. An empty basic address fails at the URL step without
  // sending anything, which is why the request count is 2, not 3.
  EXPECT_TRUE(SubSystem(BasicAddr(), "M99").FailedAt(FailedStep::kAnswer));
  EXPECT_TRUE(SubSystem("", "M20").FailedAt(FailedStep::kUrl));
  EXPECT_EQ(m_server.Get("/admin/http/requests").size(), 2u);
}

TEST_F(ManagementApiTest, DiscoveryFailuresNameTheirStep) {
  // A body that is not XML fails at parsing and logs no error line with that prefix. A refused
  // connect to port 1 logs exactly one, carrying the "connect: " text.
  Script("/Base/WS/Service_Basic.asmx/WS_G_GetSubSystemServerInfo", "<html>not xml");
  EXPECT_TRUE(SubSystem(BasicAddr(), "M20").FailedAt(FailedStep::kParse));
  EXPECT_EQ(m_log.Count("[GetSubSystemInfo]出错"), 0);

  EXPECT_TRUE(SubSystem("127.0.0.1:1", "M20").FailedAt(FailedStep::kConnect));
  EXPECT_EQ(m_log.Count("[GetSubSystemInfo]出错，错误信息为：connect: "), 1);
}

TEST_F(ManagementApiTest, TheFourOperationsReadTheServersAnswers) {
  // The site comes from discovery; if discovery fails, ValueOr gives an empty address.
  FixedSite site(SubSystem(BasicAddr(), "M20").ValueOr(""));
  dal::ManagementApi api(site);

  EXPECT_EQ(SocketServer(api).ValueOr(""), m_server.TcpAddress());

  FixServerClock();
  // The fixed clock comes back formatted as date and time.
  EXPECT_EQ(ServerTime(api).ValueOr(""), "2024-03-01 07:30:12");

  const auto weather = Weather(api);
  ASSERT_TRUE(weather);
  EXPECT_EQ(weather->Condition, "多云");
  EXPECT_EQ(weather->Temp, -3);

  const auto buildings = Buildings(api);
  ASSERT_TRUE(buildings);
  ASSERT_EQ(buildings->size(), 2u);
  // Buildings nest floors and floors nest rooms; this checks the first room of the first floor of
  // the first building.
  EXPECT_EQ((*buildings)[0].buildingFloors[0].floorRooms[0].roomName, "大厅");
}

TEST_F(ManagementApiTest, BroadcastTimesFollowTheServersClock) {
  FixedSite site(SubSystem(BasicAddr(), "M20").ValueOr(""));
  dal::ManagementApi api(site);
  FixServerClock();
  // One reading, advanced by the steady clock while the test runs.
  const auto feed = sys::ServerTimeFeed::Start(
      m_loop.Context(), [&](sys::ServerTimeFeed::Answer answer) { api.AskServerTime(m_loop.Context(), answer); },
      std::chrono::hours(1));
  // ServerNow stays empty until the first answer arrives.
  ASSERT_TRUE(testing_support::WaitFor([&] { return feed->ServerNow().has_value(); }));
  const sys::ServerClock clock([&] { return feed->ServerNow(); });
  // From 07:30:12, 08:00:00 is 29 min 48 s ahead, which is 1788 s. 07:00:00 is 30 min 12 s behind,
  // which is -1812 s, so a time already passed is negative rather than wrapped to the next day.
  // The tolerance of 1 covers seconds spent since the reading.
  EXPECT_NEAR(clock.SecondsUntilTime("08:00:00"), 1788, 1);
  EXPECT_NEAR(clock.SecondsUntilTime("07:00:00"), -1812, 1);
  EXPECT_EQ(m_log.Count("根据本地时间设置广播"), 0);
}

TEST_F(ManagementApiTest, FailedExchangesEndQuietly) {
  FixedSite site(SubSystem(BasicAddr(), "M20").ValueOr(""));
  dal::ManagementApi api(site);
  // A body of "-1" and an answer whose data is null both fail at the answer step. Neither writes a
  // log line containing the checked text.
  Script("/api/manage/getservertime", "-1");
  Script("/api/manage/socketServer", "{\"error\":0,\"msg\":\"\",\"data\":null}");
  EXPECT_TRUE(ServerTime(api).FailedAt(FailedStep::kAnswer));
  EXPECT_TRUE(SocketServer(api).FailedAt(FailedStep::kAnswer));
  EXPECT_EQ(m_log.Count("解析"), 0);

  // Without a site nothing is sent: the address alone is refused.
  FixedSite noSite("");
  dal::ManagementApi unconfigured(noSite);
  const auto requestsBefore = m_server.Get("/admin/http/requests").size();
  // Both operations fail at the URL step, and the server's request count stays unchanged.
  EXPECT_TRUE(Buildings(unconfigured).FailedAt(FailedStep::kUrl));
  EXPECT_TRUE(ServerTime(unconfigured).FailedAt(FailedStep::kUrl));
  EXPECT_EQ(m_server.Get("/admin/http/requests").size(), requestsBefore);
}

}  // namespace
