/*
 * Plays the alarm on one worker thread driven by a request counter: Start and Stop raise m_request
 * under m_lock and notify, Run acts only on the latest counter, and Play loops the sound until its
 * time is out or the counter moves. A sound that runs its full time with no newer request clears
 * m_sounding and calls m_ranOut.
 */
#include "terminal/AlarmSound.h"

#include <glog/logging.h>

#include "system/LoopedSound.h"

namespace terminal {
AlarmSound::AlarmSound(std::function<void()> ranOut) : m_ranOut(std::move(ranOut)) {}

AlarmSound::~AlarmSound() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
    m_sounding = false;
    if (m_sound) m_sound->Wake();
  }
  m_changed.notify_all();
  // Setting m_ending and waking the sound under the lock lets Run return promptly, so the join
  // does not wait out a duration.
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
    if (m_sound) m_sound->Wake();
  }
  m_changed.notify_all();
}

void AlarmSound::Run() {
  uint64_t served = 0;
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    // served is the last counter handled, so several starts and stops between wakes act once, on
    // the final state.
    m_changed.wait(guard, [&] { return m_ending || m_request != served; });
    if (m_ending) return;
    served = m_request;
    if (!m_sounding) continue;
    const std::string path = m_path;
    const auto duration = m_duration;
    guard.unlock();
    const bool ranOut = Play(served, path, duration);
    guard.lock();
    // A newer request or an ending since this play began makes its time-out stale: it neither
    // clears m_sounding nor reports.
    if (!ranOut || m_request != served || m_ending) continue;
    m_sounding = false;
    guard.unlock();
    m_ranOut();
    guard.lock();
  }
}

bool AlarmSound::Play(uint64_t run, const std::string& path, std::chrono::seconds duration) {
  const auto until = std::chrono::steady_clock::now() + duration;
  LOG(INFO) << "开始播放警报";
  sys::LoopedSound sound;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sound = &sound;
    // A stop that came before the sound existed is a wake waiting for it.
    if (m_ending || m_request != run) sound.Wake();
  }
  sys::LoopedSound::End end = sound.PlayUntil(path, until);
  std::unique_lock<std::mutex> guard(m_lock);
  m_sound = nullptr;
  if (end == sys::LoopedSound::End::kFailed) {
    // A sound that cannot play leaves a silent alarm: it still keeps its time.
    const bool woken = m_changed.wait_until(guard, until, [&] { return m_ending || m_request != run; });
    end = woken ? sys::LoopedSound::End::kWoken : sys::LoopedSound::End::kTimeUp;
  }
  guard.unlock();
  LOG(INFO) << "结束警报";
  return end == sys::LoopedSound::End::kTimeUp;
}

}  // namespace terminal
