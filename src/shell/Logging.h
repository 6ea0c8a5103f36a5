#pragma once
// glog settings shared by both programs: every level, no buffering, 60 MB files,
// silence on a full disk.

#include <string>

namespace shell {

class OpenedFolder;
class WorkFolders;

// The terminal: log files in the day's log folder, FATAL entries also in the
// crash folder, and crash signals recorded there before the process ends; the
// day's INFO log capped (DailyLogCap).
void StartTerminalLogging(const WorkFolders& folders);

// From the next line on, log files in `day`'s log folder and FATAL entries in
// its crash folder (both made when missing): a terminal that runs past midnight
// logs into the new day.
void LogIntoDay(WorkFolders& folders, const std::string& day);

// The watchdog: log files in the data folder itself, no failure handler.
void StartWatchdogLogging(const OpenedFolder& folder);

void StopLogging();

}  // namespace shell
