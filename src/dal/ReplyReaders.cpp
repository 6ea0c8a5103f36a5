#include "dal/ReplyReaders.h"

#include <glog/logging.h>
#include <json/json.h>
#include <tinyxml2.h>

#include <exception>

#include "tools/JsonInput.h"
#include "tools/LogExcerpt.h"

namespace dal {
namespace {

// Missing or null as empty text, numbers and booleans as their text.
std::string ReadLenient(const Json::Value& object, const char* key) { return object[key].asString(); }

void LogServerError(int error, const std::string& message) {
  LOG(INFO) << "errcode:" << error << ",msg:" << tools::LogExcerpt(message);
}

}  // namespace

void ReadBuildings(const std::string& reply, std::vector<BuildingInfo>& buildings) {
  buildings.clear();
  const auto root = tools::ParseJson(reply, "Json解析异常:");
  if (!root) return;
  const int error = tools::JsonInt(*root, "error");
  if (error != 0) LogServerError(error, ReadLenient(*root, "msg"));
  for (const auto& buildingValue : (*root)["data"]) {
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
    buildings.push_back(std::move(building));
  }
}

void ReadWeather(const std::string& reply, WeatherInfo& weather) {
  const auto root = tools::ParseJson(reply, "Json 解析异常:");
  if (!root) return;
  const int error = tools::JsonInt(*root, "error");
  const std::string message = tools::JsonText(*root, "msg");
  if (error != 0) {
    LogServerError(error, message);
    return;
  }
  const Json::Value& data = (*root)["data"];
  if (data.isMember("Forecast") && !data["Forecast"].isNull()) weather.Forecast = tools::JsonText(data, "Forecast");
  weather.Condition = tools::JsonText(data, "Condition");
  weather.Temp = tools::JsonInt(data, "Temp");
  weather.WindDirection = tools::JsonText(data, "WindDirection");
  weather.Humidity = tools::JsonInt(data, "Humidity");
  weather.Update = tools::JsonText(data, "Update");
  weather.Time = tools::JsonText(data, "Time");
}

std::string ReadServerTime(const std::string& reply) {
  const auto root = tools::ParseJson(reply, "Json 解析异常:");
  if (!root) return std::string();
  std::string answer;
  try {
    const int error = tools::JsonInt(*root, "error");
    tools::JsonText(*root, "msg");
    const std::string data = tools::JsonText(*root, "data");
    if (error == 0) answer = data;
  } catch (const std::exception&) {
    LOG(ERROR) << "解析字符串异常";
    return std::string();
  }
  return answer.size() < 16 ? std::string() : answer;
}

std::string ReadSocketServer(const std::string& reply) {
  const auto root = tools::ParseJson(reply, "Json 解析异常:");
  if (!root) return std::string();
  try {
    const Json::Value& data = (*root)["data"];
    if (tools::JsonInt(*root, "error") != 0 || data.isNull()) return std::string();
    return tools::JsonText(data, "Ip") + ":" + std::to_string(tools::JsonInt(data, "Port"));
  } catch (const std::exception&) {
    LOG(ERROR) << "解析 socketserver 异常";
    return std::string();
  }
}

std::string ReadSubSystemAddress(const std::string& reply) {
  tinyxml2::XMLDocument document;
  if (document.Parse(reply.data(), reply.size()) != tinyxml2::XML_SUCCESS) return std::string();
  const tinyxml2::XMLElement* element = document.FirstChildElement();
  if (element) element = element->FirstChildElement();
  for (int step = 0; step < 3 && element; ++step) element = element->NextSiblingElement();
  if (!element) return std::string();
  const tinyxml2::XMLNode* first = element->FirstChild();
  return first && first->ToText() ? std::string(first->Value()) : std::string();
}

}  // namespace dal
