/*
 * Turns reply bodies into records or failures. Each JSON reader parses first and returns a parse
 * failure as it is, then reads its fields inside CatchFieldErrors; the kFields checks below show
 * that a field error comes back as a failure at kFields. The readers differ on a nonzero error
 * code: the buildings reader logs it and goes on, while the others fail at kAnswer. The subsystem
 * address is taken from the XML by position, not by element name.
 */
#include "dal/ReplyReaders.h"

#include <glog/logging.h>
#include <json/json.h>
#include <tinyxml2.h>

#include "tools/JsonInput.h"
#include "tools/LogExcerpt.h"

namespace dal {
namespace {

using tools::Failure;
using tools::FailedStep;
using tools::Outcome;

// Missing or null as empty text, numbers and booleans as their text.
std::string ReadLenient(const Json::Value& object, const char* key) { return object[key].asString(); }

// Logs the text and returns it. Error 3 with msg "busy" gives "errcode:3,msg:busy", with the
// message passed through LogExcerpt.
std::string ServerError(int error, const std::string& message) {
  const std::string text = "errcode:" + std::to_string(error) + ",msg:" + tools::LogExcerpt(message);
  LOG(INFO) << text;
  return text;
}

// Nested lists are read in order: each building's floors, then each floor's rooms as id and name
// pairs. A missing list reads as none.
BuildingInfo ReadBuilding(const Json::Value& buildingValue) {
  BuildingInfo building;
  building.buildingId = tools::JsonInt(buildingValue, "buildingId");
  building.buildingName = tools::JsonText(buildingValue, "buildingName");
  building.schoolId = tools::JsonText(buildingValue, "schoolId");
  building.floorNumber = tools::JsonInt(buildingValue, "floorNumber");
  for (const auto& floorValue : buildingValue["buildingFloors"]) {
    FloorInfo floor;
    floor.buildFloor = tools::JsonInt(floorValue, "buildFloor");
    for (const auto& roomValue : floorValue["floorRooms"])
      floor.floorRooms.push_back({tools::JsonInt(roomValue, "roomId"), tools::JsonText(roomValue, "roomName")});
    building.buildingFloors.push_back(std::move(floor));
  }
  return building;
}

}  // namespace

Outcome<std::vector<BuildingInfo>> ReadBuildings(const std::string& reply) {
  const auto root = tools::ParseJson(reply, "Json解析异常:");
  if (!root) return root.Why();
  return tools::CatchFieldErrors([&]() -> Outcome<std::vector<BuildingInfo>> {
    const int error = tools::JsonInt(*root, "error");
    // The returned text is dropped, so the buildings in data are still read and answered as a
    // success.
    if (error != 0) ServerError(error, ReadLenient(*root, "msg"));
    std::vector<BuildingInfo> buildings;
    for (const auto& buildingValue : (*root)["data"]) buildings.push_back(ReadBuilding(buildingValue));
    return buildings;
  });
}

Outcome<WeatherInfo> ReadWeather(const std::string& reply) {
  const auto root = tools::ParseJson(reply, "Json 解析异常:");
  if (!root) return root.Why();
  return tools::CatchFieldErrors([&]() -> Outcome<WeatherInfo> {
    const int error = tools::JsonInt(*root, "error");
    const std::string message = tools::JsonText(*root, "msg");
    if (error != 0) return Failure{FailedStep::kAnswer, ServerError(error, message)};
    const Json::Value& data = (*root)["data"];
    WeatherInfo weather;
    // Only Forecast is checked for presence first; when missing or null it keeps the value
    // WeatherInfo starts with.
    if (data.isMember("Forecast") && !data["Forecast"].isNull()) weather.Forecast = tools::JsonText(data, "Forecast");
    weather.Condition = tools::JsonText(data, "Condition");
    weather.Temp = tools::JsonInt(data, "Temp");
    weather.WindDirection = tools::JsonText(data, "WindDirection");
    weather.Humidity = tools::JsonInt(data, "Humidity");
    weather.Update = tools::JsonText(data, "Update");
    weather.Time = tools::JsonText(data, "Time");
    return weather;
  });
}

Outcome<std::string> ReadServerTime(const std::string& reply) {
  const auto root = tools::ParseJson(reply, "Json 解析异常:");
  if (!root) return root.Why();
  auto answer = tools::CatchFieldErrors([&]() -> Outcome<std::string> {
    const int error = tools::JsonInt(*root, "error");
    // msg is read only for JsonText's check, and its value is dropped. error is tested after data
    // is read, so a bad data field fails at kFields even when error is nonzero.
    tools::JsonText(*root, "msg");
    const std::string data = tools::JsonText(*root, "data");
    if (error != 0) return Failure{FailedStep::kAnswer, "errcode:" + std::to_string(error)};
    // 16 is the length of "YYYY-MM-DD hh:mm". Anything shorter fails; longer text, such as a time
    // with seconds, passes whole.
    if (data.size() < 16) return Failure{FailedStep::kAnswer, "no full time: " + tools::LogExcerpt(data)};
    return data;
  });
  if (answer.FailedAt(FailedStep::kFields)) LOG(ERROR) << "解析字符串异常";
  return answer;
}

Outcome<std::string> ReadSocketServer(const std::string& reply) {
  const auto root = tools::ParseJson(reply, "Json 解析异常:");
  if (!root) return root.Why();
  auto address = tools::CatchFieldErrors([&]() -> Outcome<std::string> {
    const Json::Value& data = (*root)["data"];
    const int error = tools::JsonInt(*root, "error");
    // Error 0 with null data still fails, as "errcode:0, no data".
    if (error != 0 || data.isNull())
      return Failure{FailedStep::kAnswer, "errcode:" + std::to_string(error) + (data.isNull() ? ", no data" : "")};
    // Ip "h" with Port 9000 answers "h:9000".
    return tools::JsonText(data, "Ip") + ":" + std::to_string(tools::JsonInt(data, "Port"));
  });
  if (address.FailedAt(FailedStep::kFields)) LOG(ERROR) << "解析 socketserver 异常";
  return address;
}

Outcome<std::string> ReadSubSystemAddress(const std::string& reply) {
  tinyxml2::XMLDocument document;
  if (document.Parse(reply.data(), reply.size()) != tinyxml2::XML_SUCCESS)
    return Failure{FailedStep::kParse, std::string("not XML: ") + document.ErrorStr()};
  const tinyxml2::XMLElement* element = document.FirstChildElement();
  if (element) element = element->FirstChildElement();
  // The first child element counts as the first, and three sibling steps reach the fourth. With
  // fewer children, element ends null.
  for (int step = 0; step < 3 && element; ++step) element = element->NextSiblingElement();
  const tinyxml2::XMLNode* first = element ? element->FirstChild() : nullptr;
  // The fourth element must begin with a text node; an empty element, or one that begins with a
  // nested element, fails.
  if (!first || !first->ToText()) return Failure{FailedStep::kAnswer, "no address in the fourth element"};
  return std::string(first->Value());
}

}  // namespace dal
