/*
 * Checks the dal readers that turn a server reply into a value, or into a failure naming the step
 * that failed. That step is kParse when the text does not parse, kAnswer when the server refuses
 * or gives no data, and kFields when a field has the wrong type. LogCapture counts the glog lines
 * each reader writes, so the tests check what is logged as well as what is returned, including the
 * shortened form used when the same bad text is logged again.
 */
#include "dal/ReplyReaders.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include "LogCapture.h"

namespace {

using testing_support::LogCapture;
using tools::FailedStep;

TEST(ReadBuildings, ReadsTheTreeInOrderAndLogsServerErrors) {
  LogCapture log;
  // A non-zero error code is only logged here; the data beside it is still read.
  const auto buildings = dal::ReadBuildings(
      R"({"error":5,"msg":"x","data":[
           {"buildingId":3,"buildingName":"一号楼","schoolId":"S1","floorNumber":2,"buildingFloors":[
             {"buildFloor":1,"floorRooms":[{"roomId":15,"roomName":"大厅"},{"roomId":16,"roomName":"101"}]},
             {"buildFloor":2}]},
           {"buildingId":4,"buildingName":"体育馆","schoolId":"S1","floorNumber":1,"buildingFloors":[]}]})");
  ASSERT_TRUE(buildings);
  ASSERT_EQ(buildings->size(), 2u);
  EXPECT_EQ((*buildings)[0].buildingName, "一号楼");
  ASSERT_EQ((*buildings)[0].buildingFloors.size(), 2u);
  EXPECT_EQ((*buildings)[0].buildingFloors[0].floorRooms[1].roomName, "101");
  // A floor without floorRooms reads as a floor with no rooms, and an empty buildingFloors reads
  // as no floors.
  EXPECT_TRUE((*buildings)[0].buildingFloors[1].floorRooms.empty());
  EXPECT_TRUE((*buildings)[1].buildingFloors.empty());
  EXPECT_EQ(log.Count("errcode:5,msg:x"), 1);
}

TEST(ReadBuildings, EmptyAndBrokenReplies) {
  LogCapture log;
  // A reply with no data is an empty list, not a failure.
  const auto none = dal::ReadBuildings(R"({"error":0,"msg":""})");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(dal::ReadBuildings("<html>").FailedAt(FailedStep::kParse));
  EXPECT_EQ(log.Count("Json解析异常:<html>"), 1);
  // A list that breaks off is no list: a building missing from it would look
  // like a building the server does not know.
  const auto broken = dal::ReadBuildings(R"({"error":0,"data":[
                   {"buildingId":1,"buildingName":"a","schoolId":"s","floorNumber":1},
                   {"buildingId":"2","buildingName":"b","schoolId":"s","floorNumber":1}]})");
  // One building with a string id fails the whole list at kFields, and the reason names the Int
  // conversion.
  ASSERT_TRUE(broken.FailedAt(FailedStep::kFields));
  EXPECT_NE(broken.Why().text.find("Int"), std::string::npos) << broken.Why().text;
  // A top-level array has no fields to read, so it fails at kFields too.
  EXPECT_TRUE(dal::ReadBuildings("[1,2]").FailedAt(FailedStep::kFields));
}

TEST(ReadWeather, ReadsTheRecordOrSaysWhyNot) {
  LogCapture log;
  const auto weather = dal::ReadWeather(R"({"error":0,"msg":"","data":{"Condition":"多云","Temp":-3,
                     "WindDirection":"北风","Humidity":45,"Update":"07:30","Time":"2024-03-05"}})");
  ASSERT_TRUE(weather);
  EXPECT_EQ(weather->Forecast, "");
  EXPECT_EQ(weather->Condition, "多云");
  EXPECT_EQ(weather->Temp, -3);
  EXPECT_EQ(weather->Humidity, 45);
  EXPECT_EQ(weather->Time, "2024-03-05");

  // Loose types are converted: Temp 1.9 reads as 1 and Humidity true reads as 1.
  const auto loose = dal::ReadWeather(R"({"error":0,"msg":"","data":{"Forecast":"转晴","Condition":"晴",
                     "Temp":1.9,"WindDirection":"","Humidity":true,"Update":"","Time":""}})");
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->Forecast, "转晴");
  EXPECT_EQ(loose->Temp, 1);
  EXPECT_EQ(loose->Humidity, 1);

  const auto refused = dal::ReadWeather(R"({"error":3,"msg":"no station","data":{"Condition":"晴"}})");
  // Unlike ReadBuildings, a non-zero error fails the weather at kAnswer even when data is present.
  ASSERT_TRUE(refused.FailedAt(FailedStep::kAnswer));
  EXPECT_EQ(refused.Why().text, "errcode:3,msg:no station");
  EXPECT_EQ(log.Count("errcode:3,msg:no station"), 1);
  EXPECT_TRUE(dal::ReadWeather(R"({"error":0,"msg":"","data":{"Condition":"晴","Temp":"hot"}})")
                  .FailedAt(FailedStep::kFields));
  // An empty data object lacks the fields the reader requires.
  EXPECT_TRUE(dal::ReadWeather(R"({"error":0,"data":{}})").FailedAt(FailedStep::kFields));
}

TEST(ReadServerTime, KeepsOnlyAFullTime) {
  LogCapture log;
  // Times to the second or to the minute are kept as sent; one cut off inside the minutes is
  // refused, as are a server error, null data and text that is not JSON.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"error":0,"msg":"","data":"2024-03-01 07:30:12"})", "2024-03-01 07:30:12"},
      {R"({"error":0,"msg":"","data":"2024-03-01 07:3"})", ""},
      {R"({"error":0,"msg":"","data":"2024-03-01 07:30"})", "2024-03-01 07:30"},
      {R"({"error":2,"msg":"busy","data":"2024-03-01 07:30:12"})", ""},
      {R"({"error":1,"msg":"","data":null})", ""},
      {"not json", ""},
  };
  for (const auto& [reply, answer] : cases) {
    const auto time = dal::ReadServerTime(reply);
    EXPECT_EQ(time.ValueOr("failed"), answer.empty() ? "failed" : answer) << reply;
  }
  // Exactly one case logs the string-reading error, and the non-JSON case logs the parse error.
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "解析字符串异常"), 1);
  EXPECT_EQ(log.Count("Json 解析异常:not json"), 1);
}

TEST(ReadSocketServer, JoinsIpAndPort) {
  LogCapture log;
  // The port is joined as read, -1 included; missing or null data and a server error fail at
  // kAnswer.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"error":0,"msg":"","data":{"Ip":"192.0.2.10","Port":13333}})", "192.0.2.10:13333"},
      {R"({"error":0,"msg":"","data":{"Ip":"192.0.2.10","Port":-1}})", "192.0.2.10:-1"},
      {R"({"error":0,"msg":"","data":null})", ""},
      {R"({"error":0,"msg":""})", ""},
      {R"({"error":4,"msg":"","data":{"Ip":"192.0.2.10","Port":13333}})", ""},
  };
  for (const auto& [reply, answer] : cases) {
    const auto address = dal::ReadSocketServer(reply);
    EXPECT_EQ(address.ValueOr("failed"), answer.empty() ? "failed" : answer) << reply;
    if (!address) {
      EXPECT_EQ(address.Why().step, FailedStep::kAnswer) << reply;
    }
  }
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "解析 socketserver 异常"), 0);
  // An Ip that is a number fails at kFields and is the only case that logs the socketserver error.
  EXPECT_TRUE(dal::ReadSocketServer(R"({"error":0,"data":{"Ip":5,"Port":13333}})").FailedAt(FailedStep::kFields));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "解析 socketserver 异常"), 1);
}

TEST(ReadSubSystemAddress, TakesTheTextOfTheFourthChildElement) {
  // The fourth child element's own text is taken: the declaration, the comments and the whitespace
  // between elements are skipped, entities are decoded and spaces inside the text are kept. An
  // empty or nested fourth element, fewer than four children, or text that is not XML give
  // nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"<r><a>a</a><b>b</b><c>c</c><d>d</d><e>e</e></r>", "d"},
      {"<?xml version=\"1.0\"?><!-- site --><r xmlns=\"http://tempuri.org/\">\n <a/>\n <!-- x --> <b/><c/>"
       "<d>http://192.0.2.9:8088/</d></r>",
       "http://192.0.2.9:8088/"},
      {"<r><a/><b/><c/></r>", ""},
      {"<r><a/><b/><c/><d></d></r>", ""},
      {"<r><a/><b/><c/><d><x>nested</x>after</d></r>", ""},
      {"<r><a/><b/><c/><d>&amp;&lt;</d></r>", "&<"},
      {"<r><a/><b/><c/><d> spaced </d></r>", " spaced "},
      {"{\"not\":\"xml\"}", ""},
      {"", ""},
  };
  for (const auto& [reply, answer] : cases)
    EXPECT_EQ(dal::ReadSubSystemAddress(reply).ValueOr("failed"), answer.empty() ? "failed" : answer) << reply;
  EXPECT_TRUE(dal::ReadSubSystemAddress("{\"not\":\"xml\"}").FailedAt(FailedStep::kParse));
  EXPECT_TRUE(dal::ReadSubSystemAddress("<r><a/><b/><c/></r>").FailedAt(FailedStep::kAnswer));
}

// A broken or hostile server: nesting deeper than the parser's stack limit, and
// a long error page. No reader throws; each logs one line of at most 1 KiB, and
// the same text failing again only a short line.
TEST(ReplyReaders, UnreadableRepliesAnswerNothingAndLogAShortLine) {
  // 1001 opening brackets nest deeper than the parser allows; the page is 8205 bytes long.
  const std::string nested = std::string(1001, '[') + std::string(1001, ']');
  const std::string page = "<html>" + std::string(8192, 'e') + "</html>";
  for (const std::string& reply : {nested, page}) {
    LogCapture log;
    EXPECT_TRUE(dal::ReadBuildings(reply).FailedAt(FailedStep::kParse));
    EXPECT_TRUE(dal::ReadWeather(reply).FailedAt(FailedStep::kParse));
    EXPECT_TRUE(dal::ReadServerTime(reply).FailedAt(FailedStep::kParse));
    EXPECT_TRUE(dal::ReadSocketServer(reply).FailedAt(FailedStep::kParse));
    EXPECT_EQ(log.Count("Json解析异常:"), 1);
    // ReadBuildings logs under the prefix without a space and the other three readers under the
    // one with a space. The first log carries the full size, and the next three, on the same text,
    // use the short repeat form.
    EXPECT_EQ(log.Count("Json 解析异常:"), 3);
    // The same text again is a short line.
    EXPECT_EQ(log.Count("(共" + std::to_string(reply.size()) + "字节)"), 1);
    EXPECT_EQ(log.Count("(与上次相同，" + std::to_string(reply.size()) + "字节)"), 3);
    // The longest line is the prefix, the first 1024 bytes of the reply and the size note, so the
    // logged reply is cut to 1 KiB.
    EXPECT_EQ(log.LongestLine(), 0u + std::string("Json解析异常:").size() + 1024 +
                                     std::string("...(共" + std::to_string(reply.size()) + "字节)").size());
  }
  // 2000 '<' characters make XML that fails to parse.
  EXPECT_TRUE(dal::ReadSubSystemAddress("<a>" + std::string(2000, '<') + "</a>").FailedAt(FailedStep::kParse));
}

}  // namespace
