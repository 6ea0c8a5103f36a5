/*
 * Registers itself with glog for as long as it exists, so each message logged in that time is
 * stored with its severity, and the counting queries and WaitFor all read that store under one
 * mutex. send may run on whichever thread logs, so each append wakes every waiter and WaitFor
 * re-checks its count on each wake-up. Nothing is ever removed, so counts only grow while the
 * object lives.
 */
#pragma once
// Collects what the code under test logs, so tests can wait for a log line.

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

namespace testing_support {

class LogCapture : public google::LogSink {
 public:
  // Lines logged before construction are never seen.
  LogCapture() { google::AddLogSink(this); }
  // Unregistering in the destructor body, before the members are destroyed, keeps send from
  // appending to a vector that is already gone.
  ~LogCapture() override { google::RemoveLogSink(this); }

  // File name, base name, line number and time are ignored; the text is copied by length, so it
  // need not end in a null byte.
  void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&,
            const char* message, size_t length) override {
    std::lock_guard<std::mutex> guard(m_lock);
    m_lines.push_back({severity, std::string(message, length)});
    m_changed.notify_all();
  }

  // Lines that contain `text`.
  int Count(const std::string& text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    return CountLocked(text);
  }

  // Lines that match `pattern` whole.
  int CountMatching(const std::regex& pattern) const {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    // regex_match needs the whole line to match, so the pattern "foo" does not count the line "foo
    // bar"; the bool adds as 0 or 1.
    for (const auto& line : m_lines) count += std::regex_match(line.text, pattern);
    return count;
  }

  // Severity must be equal, so a query at ERROR skips a WARNING line with the same text.
  int CountAt(google::LogSeverity severity, const std::string& text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    int count = 0;
    for (const auto& line : m_lines) count += line.severity == severity && line.text.find(text) != std::string::npos;
    return count;
  }

  // The length in bytes of the longest line.
  size_t LongestLine() const {
    std::lock_guard<std::mutex> guard(m_lock);
    size_t longest = 0;
    for (const auto& line : m_lines) longest = std::max(longest, line.text.size());
    return longest;
  }

  // Counts matching lines already logged before the call too, and returns false if the time-out
  // (30 s by default) passes first. The predicate runs with the lock held, hence CountLocked:
  // Count would lock the non-recursive mutex a second time.
  bool WaitFor(const std::string& text, int count = 1,
               std::chrono::seconds timeout = std::chrono::seconds(30)) const {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, timeout, [&] { return CountLocked(text) >= count; });
  }

 private:
  struct Line {
    google::LogSeverity severity;
    std::string text;
  };

  // Caller must already hold m_lock.
  int CountLocked(const std::string& text) const {
    int count = 0;
    for (const auto& line : m_lines) count += line.text.find(text) != std::string::npos;
    return count;
  }

  // Mutable so that the const queries and WaitFor can lock and wait.
  mutable std::mutex m_lock;
  mutable std::condition_variable m_changed;
  std::vector<Line> m_lines;
};

}  // namespace testing_support
