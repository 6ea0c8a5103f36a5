#include "terminal/Session.h"

#include <glog/logging.h>

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <optional>
#include <sstream>

#include "payloads/JsonUtil.h"
#include "tools/LogExcerpt.h"

namespace terminal {
namespace {

constexpr long kClockWarningMinutes = 10;

// Minutes that the server's time "YYYY-MM-DD hh:mm:ss", read as a time of this
// PC's zone, lies ahead of `localNow`; nothing when the text does not read.
std::optional<long> MinutesAhead(const std::string& serverTime, std::chrono::system_clock::time_point localNow) {
  std::tm wall{};
  std::istringstream text(serverTime);
  text >> std::get_time(&wall, "%Y-%m-%d %H:%M:%S");
  if (text.fail()) return std::nullopt;
  wall.tm_isdst = -1;
  const std::time_t server = std::mktime(&wall);
  if (server == -1) return std::nullopt;
  return static_cast<long>(server - std::chrono::system_clock::to_time_t(localNow)) / 60;
}

const char* RegistrationFailure(int code) {
  switch (code) {
    case -1: return "注册失败";
    case -2: return "设备名称重复，请重新命名";
    case -4: return "解析注册信息失败";
    case -5: return "楼宇或者区域不存在";
    default: return nullptr;
  }
}

}  // namespace

void Session::HandleRegister(const std::string& body) {
  try {
    int code = 0;
    if (!payloads::ReadRegisterReply(body, code)) return;
    if (const char* failure = RegistrationFailure(code)) {
      m_host.ShowMessage(failure);
      return;
    }
    if (code < 1) return;
    m_config.SetClientId(code);
    m_config.Save();
    m_bRegistered = true;
    m_host.SendLogin(code);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleRegister异常:" << e.what();
  }
}

void Session::HandleLogin(const std::string& body) {
  try {
    m_host.HideRegistrationWindow();
    // Read into a copy: a reply that breaks off half-way must not leave a half-read
    // device (id 0 refuses every later update).
    payloads::TerminalState state = State();
    state.live = m_host.CurrentLive();
    // A reply that cannot be read goes on with what was known: the frame must show
    // whatever the server sent, or the screen stays on the bare desktop.
    const bool readable = static_cast<bool>(payloads::ReadLoginReply(body, state));
    if (readable) {
      WarnIfClocksDiffer(state.Time);
      m_host.BeginDay(std::move(state.todayJobs), state.live);
      state.todayJobs.clear();
      m_state = state;
    } else {
      state = State();
    }
    const int result = state.device.Id;
    if (result == -4 || result == -5) {
      EndProgram("设备未注册", result == -4 ? "设备未注册" : "设备不存在");
      return;
    }
    // Without a reply the volume stays as it is: a fresh start would be muted.
    if (readable) m_host.SetVolume(state.device.Volume);
    m_config.Save();
    m_host.ShowContentFrame();
    m_host.ShowDevice(state.device);
    m_host.UpdateWeather();
    m_host.ResumeDisplay();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleLogin异常:" << e.what();
  }
}

void Session::WarnIfClocksDiffer(const std::string& serverTime) const {
  const auto ahead = MinutesAhead(serverTime, m_localNow());
  if (!ahead || std::labs(*ahead) <= kClockWarningMinutes) return;
  LOG(WARNING) << "服务器时间与本机时间相差" << *ahead << "分钟(服务器:" << tools::OneLine(tools::LogExcerpt(serverTime))
               << ")，页面显示本机时间，顶栏显示服务器时间：请把本机的时区和时间设为学校所在地的";
}

void Session::HandleClientInfoUpdate(const std::string& body) {
  try {
    payloads::DeviceInfo device = m_state.device;
    bool sameDevice = false;
    if (payloads::ReadDeviceUpdate(body, device, sameDevice).FailedAt(tools::FailedStep::kFields)) return;
    if (!sameDevice) LOG(INFO) << "终端ID不一致，不更新终端信息";
    m_state.device = device;
    m_host.ShowDevice(device);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleClientInfoUpdate异常:" << e.what();
  }
}

void Session::HandleUnregister() { EndProgram("设备已被删除", ""); }

void Session::EndProgram(const char* reason, const std::string& message) {
  LOG(INFO) << reason;
  // The stored registration goes; this run keeps its values until it ends.
  m_config.Reset();
  m_host.EndProgram(message);
  LOG(INFO) << "程序退出";
}

void Session::SetTextSpeed(int speed) { m_state.TextSpeed = speed; }

void Session::SetImageSpeed(int speed) { m_state.ImageSpeed = speed; }

payloads::TerminalState Session::State() const { return m_state; }

}  // namespace terminal
