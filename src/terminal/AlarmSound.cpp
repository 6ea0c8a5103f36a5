#include "terminal/AlarmSound.h"

#include <glog/logging.h>

#include "system/MciCommands.h"

namespace terminal {
namespace {

// How often the sound is looked at: a stop is seen at once, an end of the file within this.
constexpr std::chrono::milliseconds kPollInterval{10};

}  // namespace

AlarmSound::AlarmSound(std::function<void()> ranOut) : m_ranOut(std::move(ranOut)) {}

AlarmSound::~AlarmSound() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
    m_sounding = false;
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

bool AlarmSound::Start(const std::string& path, std::chrono::seconds duration) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_sounding || m_ending) return false;
    m_sounding = true;
    ++m_request;
    m_path = path;
    m_duration = duration;
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
  }
  m_changed.notify_all();
  return true;
}

void AlarmSound::Stop() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sounding = false;
    ++m_request;
  }
  m_changed.notify_all();
}

void AlarmSound::Run() {
  uint64_t served = 0;
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [&] { return m_ending || m_request != served; });
    if (m_ending) return;
    served = m_request;
    if (!m_sounding) continue;
    const std::string path = m_path;
    const auto duration = m_duration;
    guard.unlock();
    const bool ranOut = Play(served, path, duration);
    guard.lock();
    if (!ranOut || m_request != served || m_ending) continue;
    m_sounding = false;
    guard.unlock();
    m_ranOut();
    guard.lock();
  }
}

bool AlarmSound::Play(uint64_t run, const std::string& path, std::chrono::seconds duration) {
  using Clock = std::chrono::steady_clock;
  LOG(INFO) << "开始播放警报";
  sys::SendMciCommand("OPEN \"" + path + "\" ALIAS MUSIC");
  const auto start = Clock::now();
  bool ranOut = false;
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(m_lock);
      if (m_changed.wait_for(guard, kPollInterval, [&] { return m_ending || m_request != run; })) break;
    }
    if (Clock::now() - start >= duration) {
      ranOut = true;
      break;
    }
    const auto pass = Clock::now();
    // Stopped right after the open, and each time the sound has played to its end.
    if (sys::SendMciCommand("status MUSIC mode") == "stopped") sys::SendMciCommand("PLAY MUSIC FROM 0");
    if (Clock::now() - pass > std::chrono::milliseconds(100)) LOG(INFO) << "MCI 卡顿超过 100ms";
  }
  sys::SendMciCommand("CLOSE MUSIC");
  LOG(INFO) << "结束警报";
  return ranOut;
}

}  // namespace terminal
