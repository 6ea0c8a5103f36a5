#pragma once
// The day's log, crash and temporary folders in the data folder, each held open
// (OpenedFolder), so that a link planted by another account later is never
// followed. The start date is taken once: the start day's temporary folder
// serves the whole run, while the logs move into each new day's folders.

#include <set>
#include <string>

#include "shell/DataFolder.h"
#include "shell/OpenedFolder.h"

namespace shell {

class WorkFolders {
 public:
  // Opens or makes the folders; a failure is reported on stderr (no log exists
  // yet) and start-up goes on without that folder.
  WorkFolders(const DataFolder& dataFolder, const std::string& date);
  // Removes the temporary folder with its contents, if this process owns it.
  ~WorkFolders();

  WorkFolders(const WorkFolders&) = delete;
  WorkFolders& operator=(const WorkFolders&) = delete;

  // Only the running terminal removes the temporary folder at its normal end:
  // helper processes and a refused second start share the folder with it.
  void OwnTempFolder() { m_ownsTempFolder = true; }

  // The start day ("YYYYMMDD").
  const std::string& Date() const { return m_date; }
  const DataFolder& Data() const { return m_data; }
  const OpenedFolder& DataRoot() const { return m_dataRoot; }
  const OpenedFolder& LogFolder() const { return m_logDay; }
  const OpenedFolder& CrashFolder() const { return m_crashDay; }
  const OpenedFolder& TempFolder() const { return m_tempDay; }

  // The logs' and crash records' folders of `day`, made when missing; what was
  // there before is returned, for the caller to drop once nothing uses it.
  struct DayFolders {
    OpenedFolder log;
    OpenedFolder crash;
  };
  DayFolders EnterDay(const std::string& day);

  // Removes this account's dated folders older than the keep, never a day in `inUse`.
  void RemoveOldDays(const std::string& today, const std::set<std::string>& inUse) const;

 private:
  OpenedFolder Folder(const OpenedFolder& parent, const std::string& name, mode_t sharedMode,
                      OpenedFolder::Owner owner) const;

  DataFolder m_data;
  std::string m_date;
  OpenedFolder m_dataRoot;
  OpenedFolder m_logRoot, m_crashRoot, m_tempRoot;
  OpenedFolder m_logDay, m_crashDay, m_tempDay;
  bool m_ownsTempFolder = false;
};

}  // namespace shell
