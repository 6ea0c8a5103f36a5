/*
 * Wraps glog's INFO file logger, counting the bytes of every line passed to it and dropping INFO
 * lines once the day's count passes the cap.
 */
#include "shell/DailyLogCap.h"

#include <ctime>
#include <string>

namespace shell {
DailyLogCap::DailyLogCap(google::base::Logger* file, uint64_t capBytes) : m_file(file), m_capBytes(capBytes) {}

void DailyLogCap::Write(bool forceFlush, time_t timestamp, const char* message, size_t length) {
  const bool info = length > 0 && message[0] == 'I';
  if (m_written.fetch_add(length) + length <= m_capBytes || !info) {
    m_file->Write(forceFlush, timestamp, message, length);
    return;
  }
  // The exchange lets only the first dropped line of the day write the note, even across threads;
  // NewDay clears it.
  if (m_capNoted.exchange(true)) return;
  char when[32] = "";
  tm local{};
  localtime_r(&timestamp, &local);
  strftime(when, sizeof when, "%Y%m%d %H:%M:%S", &local);
  const std::string note = std::string("W") + when + " 今日日志已达" + std::to_string(m_capBytes / (1024 * 1024)) +
                           "MB上限，今天其余的INFO日志不再写入\n";
  m_file->Write(true, timestamp, note.data(), note.size());
}

void DailyLogCap::NewDay() {
  m_written = 0;
  m_capNoted = false;
}

}  // namespace shell
