#pragma once
// A sound file played over and over by GStreamer until a time or a wake: the
// alarm's sound. It waits on the pipeline's messages (the end of the file, an
// error, a wake), never polls. With no sound card the sink still plays in real
// time.

#include <chrono>
#include <string>

typedef struct _GstElement GstElement;

namespace sys {

class LoopedSound {
 public:
  enum class End { kTimeUp, kWoken, kFailed };

  LoopedSound();
  ~LoopedSound();
  LoopedSound(const LoopedSound&) = delete;
  LoopedSound& operator=(const LoopedSound&) = delete;

  // Plays `path` from its start, again at each end of it, until `until` or a
  // wake. A wake that came before the call ends it at once.
  End PlayUntil(const std::string& path, std::chrono::steady_clock::time_point until);
  // From any thread.
  void Wake();
  // How often the last PlayUntil played the file from its start (once, and again at each end).
  int Plays() const { return m_plays; }

 private:
  GstElement* m_playbin = nullptr;
  int m_plays = 0;
};

}  // namespace sys
