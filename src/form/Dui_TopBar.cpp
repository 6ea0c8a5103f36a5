/*
 * Keeps the bar's labels current with two self-rearming timers. The clock timer reads the server's
 * time every second. The weather timer asks for the weather every ten minutes on the I/O loop and
 * shows the answer on the main thread. Each update sets its own timer again, so UpdateClock in
 * InitWindow starts the clock cycle and a first UpdateWeather call starts the weather cycle.
 * Whenever the bar is shown, it moves to its owner's bottom edge.
 */
#include "form/Dui_TopBar.h"

#include <glog/logging.h>

#include "form/TopBarTexts.h"

namespace form {
namespace {

constexpr int kClockInterval = 1000;
// 600000 ms is ten minutes.
constexpr int kWeatherInterval = 600000;

}  // namespace

Dui_TopBar::Dui_TopBar(ui::Window& owner, dal::ManagementApi& api, dal::SiteAddressSource& site,
                       const sys::ServerTimeFeed& serverTime, boost::asio::io_context& io)
    : CDuiDialog("DuiTopBar", "Dui_TopBar_1080.xml"),
      m_owner(owner),
      m_api(api),
      m_site(site),
      m_serverTime(serverTime),
      m_io(io) {}

Dui_TopBar::~Dui_TopBar() { LOG(INFO) << "关闭顶部工具栏"; }

void Dui_TopBar::InitWindow() { UpdateClock(); }

void Dui_TopBar::SetClientName(const payloads::DeviceInfo& device) {
  PostWhileAlive([this, name = device.DeviceName] { FindControl("contentframe_1080_lbl_client_name")->SetText(name); });
}

void Dui_TopBar::UpdateClock() {
  // While the server does not answer, the labels keep their last texts.
  if (const auto now = m_serverTime.ServerNow()) {
    const ClockTexts texts = ClockTextsFor(*now);
    FindControl("contentframe_1080_lbl_time_min")->SetText(texts.time);
    FindControl("contentframe_1080_lbl_time_day")->SetText(texts.day);
  }
  // The timer is set again even when the server gave no time, so the next second tries again.
  SetTimer(kClockTimer, kClockInterval);
}

void Dui_TopBar::UpdateWeather() {
  // The answer may come after the bar is gone: it reaches the bar only through the poster.
  const auto post = PosterWhileAlive();
  // With no site address, no request is made: the labels stay as they are and the timer is armed
  // again.
  if (m_site.GetSiteAddr().empty()) {
    post([this] { ShowWeather(std::nullopt); });
    return;
  }
  // Only a failure at the fields step is logged; any failed answer still posts an empty
  // WeatherInfo, which rearms the timer.
  m_api.AskWeather(m_io, [this, post](tools::Outcome<dal::WeatherInfo> answer) {
    if (answer.FailedAt(tools::FailedStep::kFields)) LOG(ERROR) << "GetWeather异常:" << answer.Why().text;
    // A failed answer shows the weather as unknown.
    const dal::WeatherInfo weather = answer ? *std::move(answer) : dal::WeatherInfo{};
    post([this, weather] { ShowWeather(weather); });
  });
}

void Dui_TopBar::ShowWeather(const std::optional<dal::WeatherInfo>& weather) {
  if (weather) {
    FindControl("contentframe_1080_ctrl_weather_icon")->SetAttribute("bkimage", WeatherIconFor(weather->Condition));
    FindControl("contentframe_1080_lbl_weather_text")->SetText(WeatherText(*weather));
  }
  // The timer is armed after each answer, so a slow request delays the next ask instead of
  // overlapping it.
  SetTimer(kWeatherTimer, kWeatherInterval);
}

bool Dui_TopBar::HandleMessage(const ui::WindowMessage& message) {
  if (message.id == ui::MessageId::kShowWindow) {
    if (message.shown) {
      const ui::Rect& owner = m_owner.GetWindowRect();
      // Each show places the bar along the owner's bottom edge, kTopBarHeight high.
      MoveWindow({owner.left, owner.bottom - kTopBarHeight, owner.right, owner.bottom});
    }
    return true;
  }
  if (message.id == ui::MessageId::kTimer) {
    if (message.timerId == kClockTimer) UpdateClock();
    else if (message.timerId == kWeatherTimer) UpdateWeather();
    return true;
  }
  return false;
}

}  // namespace form
