/*
 * Checks shell::DailyLogCap, which sits in front of a glog Logger with a 100-byte daily cap. INFO
 * lines pass until the day's total would pass the cap. The line that would cross it is replaced by
 * a warning note, and later INFO lines are dropped while warnings and errors still pass. NewDay
 * resets the count.
 */
#include "shell/DailyLogCap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logger sink that keeps each written message as a string so the test can read back what reached
// the file.
class RecordingFile : public google::base::Logger {
 public:
  void Write(bool, time_t, const char* message, size_t length) override { lines.emplace_back(message, length); }
  void Flush() override {}
  google::uint32 LogSize() override { return 0; }
  std::vector<std::string> lines;
};

TEST(DailyLogCap, PastTheCapOnlyWarningsAndErrorsAreWrittenUntilTheNextDay) {
  RecordingFile file;
  shell::DailyLogCap cap(&file, 100);
  const auto write = [&](const std::string& line) { cap.Write(false, 1765600000, line.data(), line.size()); };
  const std::string info = "I20261213 08:00:00.000000 1 x.cpp:1] " + std::string(40, 'i') + "\n";  // 80 bytes
  write(info);
  write(info);  // over the cap: the note instead
  write(info);
  write("W20261213 08:00:01.000000 1 x.cpp:2] warning\n");
  write("E20261213 08:00:02.000000 1 x.cpp:3] error\n");
  write(info);
  // Four lines are expected: the first info, the note, the warning and the error. The third and
  // last info lines are dropped.
  ASSERT_EQ(file.lines.size(), 4u);
  EXPECT_EQ(file.lines[0], info);
  EXPECT_EQ(file.lines[1].rfind("W", 0), 0u);
  // The 100-byte cap shows as 0 in the note's megabyte figure.
  EXPECT_NE(file.lines[1].find("今日日志已达0MB上限，今天其余的INFO日志不再写入"), std::string::npos) << file.lines[1];
  EXPECT_NE(file.lines[2].find("warning"), std::string::npos);
  EXPECT_NE(file.lines[3].find("error"), std::string::npos);
  cap.NewDay();
  write(info);
  EXPECT_EQ(file.lines.back(), info);
}

}  // namespace
