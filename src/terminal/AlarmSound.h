#pragma once
// The alarm sound, looped on a thread of its own (GStreamer's end of the file
// starts it again; nothing polls). Starting and stopping never
// wait for the sound: a storm of alarm on/off messages must not hold the thread
// that reads them, and only the last request counts. A sound that runs its full
// time ends the alarm by itself and says so.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "system/LoopedSound.h"

namespace terminal {

class AlarmSound {
 public:
  // `ranOut` is called on the sound's thread when an alarm ends by its time.
  explicit AlarmSound(std::function<void()> ranOut);
  // Ends the sound and its thread.
  ~AlarmSound();

  AlarmSound(const AlarmSound&) = delete;
  AlarmSound& operator=(const AlarmSound&) = delete;

  // False, and nothing changes, while an alarm sounds.
  bool Start(const std::string& path, std::chrono::seconds duration);
  void Stop();
  // From a start until a stop or the end of its time.
  bool Sounding() const { return m_sounding; }

 private:
  void Run();
  // Plays until `run` is no longer the request or the time is out; true when out of time.
  bool Play(uint64_t run, const std::string& path, std::chrono::seconds duration);

  const std::function<void()> m_ranOut;
  std::atomic<bool> m_sounding{false};  // read by anyone; written under m_lock
  std::mutex m_lock;  // all below
  std::condition_variable m_changed;
  uint64_t m_request = 0;  // raised by every start and stop
  std::string m_path;
  std::chrono::seconds m_duration{0};
  bool m_ending = false;
  sys::LoopedSound* m_sound = nullptr;  // the sound that plays, to wake at a change
  std::thread m_thread;  // made at the first start
};

}  // namespace terminal
