/*
 * Sends each management request as one asynchronous GET and hands the reply body to one of the
 * reply readers. Fetch joins the site address with a path, passes a transport failure on as it
 * came, and otherwise answers whatever the reader returns. AskSubSystemInfo does the same against
 * the basic service with its own URL and logs a failed exchange.
 */
#include "dal/ManagementApi.h"

#include <glog/logging.h>

#include "dal/ReplyReaders.h"
#include "http/HttpHelper.h"
#include "tools/LogExcerpt.h"

namespace dal {

template <typename T, typename Reader>
void ManagementApi::Fetch(boost::asio::io_context& io, const char* path, Reader read, Answer<T> answer) {
  http::HttpHelper::Instance().GetAsync(
      io, m_site.GetSiteAddr() + path, [read, answer = std::move(answer)](tools::Outcome<std::string> reply) {
        // A failed exchange never reaches the reader.
        if (!reply) answer(reply.Why());
        else answer(read(*reply));
      });
}

void ManagementApi::AskBuildingFloorRoomSimple(boost::asio::io_context& io, Answer<std::vector<BuildingInfo>> answer) {
  Fetch(io, "api/manage/v2/buildingFloorRoomSimple", ReadBuildings, std::move(answer));
}

void ManagementApi::AskWeather(boost::asio::io_context& io, Answer<WeatherInfo> answer) {
  Fetch(io, "api/manage/GetWeather", ReadWeather, std::move(answer));
}

void ManagementApi::AskServerTime(boost::asio::io_context& io, Answer<std::string> answer) {
  Fetch(io, "api/manage/getservertime", ReadServerTime, std::move(answer));
}

void ManagementApi::AskSocketServer(boost::asio::io_context& io, Answer<std::string> answer) {
  Fetch(io, "api/manage/socketServer", ReadSocketServer, std::move(answer));
}

void AskSubSystemInfo(boost::asio::io_context& io, const std::string& basicAddr, const std::string& systemId,
                      ManagementApi::Answer<std::string> answer) {
  // Nothing is sent without a basic address; the caller gets a kUrl failure at once.
  if (basicAddr.empty()) return answer(tools::Failure{tools::FailedStep::kUrl, "no basic address"});
  // subjectID is always sent empty.
  const std::string url = "http://" + basicAddr + "/Base/WS/Service_Basic.asmx" +
                          "/WS_G_GetSubSystemServerInfo" + "?sysID=" + systemId + "&subjectID=";
  http::HttpHelper::Instance().GetAsync(io, url, [answer = std::move(answer)](tools::Outcome<std::string> reply) {
    if (!reply) {
      LOG(INFO) << "[GetSubSystemInfo]出错，错误信息为：" << tools::LogExcerpt(reply.Why().text);
      // The exchange's own failure goes back unchanged after an excerpt of it is logged.
      return answer(reply);
    }
    answer(ReadSubSystemAddress(*reply));
  });
}

}  // namespace dal
