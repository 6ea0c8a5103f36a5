#include "shell/Logging.h"

#include <glog/logging.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "shell/DailyLogCap.h"
#include "shell/DatedFolderRetention.h"
#include "shell/OpenedFolder.h"
#include "shell/WorkFolders.h"

namespace shell {
namespace {

// Every log line reads the local time. With TZ unset the C library looks the
// zone file up again at each reading (a file system lookup per line); naming it
// once keeps the zone the system had at start, as the dated folders do. A TZ
// already set stands.
void KeepTimeZoneOfStart() { setenv("TZ", ":/etc/localtime", 0); }

void ApplyCommonSettings() {
  KeepTimeZoneOfStart();
  FLAGS_minloglevel = google::GLOG_INFO;
  FLAGS_logbufsecs = 0;
  FLAGS_max_log_size = 60;
  FLAGS_stop_logging_if_full_disk = true;
}

constexpr google::LogSeverity kFileLevels[] = {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR};

// As glog names the user in its files.
std::string UserName() {
  const char* user = std::getenv("USER");
  if (user && *user) return user;
  const passwd* entry = getpwuid(geteuid());
  return entry ? entry->pw_name : "invalid-user";
}

// In front of the terminal's INFO file; glog owns it from its installation to StopLogging.
DailyLogCap* g_dailyCap = nullptr;

// Called by the failure signal handler with its report piece by piece. The
// first piece (the time of the failure) becomes a FATAL entry, which reaches
// the crash folder and ends the process.
void WriteFailure(const char* data, size_t size) { LOG(FATAL) << std::string(data, size); }

// Where glog opens its files: through the descriptor of a folder checked at its
// opening, so a link planted later in the shared data folder is never followed.
// Without the folder no file at all (stderr still has the errors): empty text
// turns a level's files off, where a path could lead through a planted link.
std::string Destination(const OpenedFolder& folder, const std::string& name) {
  return folder.IsOpen() ? folder.AccessPath() + name : std::string();
}

void LogInto(const OpenedFolder& logFolder, const OpenedFolder& crashFolder) {
  // The names glog gives files in its log folder: program, host, user, "log", level.
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  const std::string prefix = std::string("Vireo.") + host + "." + UserName() + ".log.";
  for (const google::LogSeverity severity : kFileLevels)
    google::SetLogDestination(severity,
                              Destination(logFolder, prefix + google::GetLogSeverityName(severity) + ".").c_str());
  google::SetLogDestination(google::GLOG_FATAL, Destination(crashFolder, "").c_str());
}

}  // namespace

void StartTerminalLogging(const WorkFolders& folders) {
  ApplyCommonSettings();
  google::InitGoogleLogging("Vireo");
  LogInto(folders.LogFolder(), folders.CrashFolder());
  google::InstallFailureSignalHandler();
  google::InstallFailureWriter(&WriteFailure);
  g_dailyCap = new DailyLogCap(google::base::GetLogger(google::GLOG_INFO), kDailyLogCapBytes);
  google::base::SetLogger(google::GLOG_INFO, g_dailyCap);
}

void LogIntoDay(WorkFolders& folders, const std::string& day) {
  // The previous day's folders stay open until glog no longer names them.
  const WorkFolders::DayFolders previous = folders.EnterDay(day);
  LOG(INFO) << "日志转入新的一天:" << folders.Data().path << "terminal_log/" << day << "/";
  LogInto(folders.LogFolder(), folders.CrashFolder());
  if (g_dailyCap) g_dailyCap->NewDay();
}

void StartWatchdogLogging(const OpenedFolder& folder) {
  ApplyCommonSettings();
  FLAGS_log_dir = Destination(folder, "");
  google::InitGoogleLogging("Vigilo");
  if (!folder.IsOpen())
    for (const google::LogSeverity severity : kFileLevels) google::SetLogDestination(severity, "");
  // Its files are not in dated folders: the library removes those older than the terminal's keep.
  google::EnableLogCleaner(kDatedFolderKeepDays);
}

void StopLogging() {
  g_dailyCap = nullptr;
  google::ShutdownGoogleLogging();
}

}  // namespace shell
