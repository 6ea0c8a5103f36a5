#include "dal/ManagementApi.h"

#include <glog/logging.h>

#include "dal/ReplyReaders.h"
#include "http/HttpHelper.h"
#include "tools/LogExcerpt.h"

namespace dal {

template <typename Reader>
auto ManagementApi::Fetch(const char* path, Reader read) -> decltype(read(std::string())) {
  const auto reply = http::HttpHelper::Instance().Get(m_site.GetSiteAddr() + path);
  if (!reply) return reply.Why();
  return read(*reply);
}

tools::Outcome<std::vector<BuildingInfo>> ManagementApi::GetBuildingFloorRoomSimple() {
  return Fetch("api/manage/v2/buildingFloorRoomSimple", ReadBuildings);
}

tools::Outcome<WeatherInfo> ManagementApi::GetWeather() { return Fetch("api/manage/GetWeather", ReadWeather); }

tools::Outcome<std::string> ManagementApi::GetServerTime() {
  return Fetch("api/manage/getservertime", ReadServerTime);
}

tools::Outcome<std::string> ManagementApi::GetSocketServer() {
  return Fetch("api/manage/socketServer", ReadSocketServer);
}

tools::Outcome<std::string> GetSubSystemInfo(const std::string& basicAddr, const std::string& systemId) {
  if (basicAddr.empty()) return tools::Failure{tools::FailedStep::kUrl, "no basic address"};
  const std::string url = "http://" + basicAddr + "/Base/WS/Service_Basic.asmx" +
                          "/WS_G_GetSubSystemServerInfo" + "?sysID=" + systemId + "&subjectID=";
  const auto reply = http::HttpHelper::Instance().Get(url);
  if (!reply) {
    LOG(INFO) << "[GetSubSystemInfo]出错，错误信息为：" << tools::LogExcerpt(reply.Why().text);
    return reply;
  }
  return ReadSubSystemAddress(*reply);
}

}  // namespace dal
