#pragma once
// A cap on the day's INFO log: past it, INFO lines are dropped (one line says
// so) while warnings and errors are still written. Whatever a page or a server
// does, a terminal's log cannot fill its disk in a day.

#include <glog/logging.h>

#include <atomic>
#include <cstdint>

namespace shell {

inline constexpr uint64_t kDailyLogCapBytes = 200ull * 1024 * 1024;

class DailyLogCap : public google::base::Logger {
 public:
  // Writes through `file`, which stays glog's.
  DailyLogCap(google::base::Logger* file, uint64_t capBytes);

  void Write(bool forceFlush, time_t timestamp, const char* message, size_t length) override;
  void Flush() override { m_file->Flush(); }
  google::uint32 LogSize() override { return m_file->LogSize(); }

  // A new day: its own budget.
  void NewDay();

 private:
  google::base::Logger* const m_file;
  const uint64_t m_capBytes;
  std::atomic<uint64_t> m_written{0};
  std::atomic<bool> m_capNoted{false};
};

}  // namespace shell
