#pragma once
// Carries out the pages' calls on the main thread, in the order of the name table.

#include <string>

#include "browser/CallRateLimit.h"
#include "browser/ScriptMessage.h"

namespace browser {

// What the pages' calls do to the display; the content frame provides it.
class ScriptActions {
 public:
  virtual ~ScriptActions() = default;
  virtual void StopAudio() = 0;
  // After a page stopped the audio (a broadcast that ended by itself): the display
  // goes back to what stands, as when the server stops a broadcast.
  virtual void ResumeAfterAudio() = 0;
  virtual void SetContentInset(int full) = 0;
  // A file of the list that `pane` plays (a two-screen job's right pane has its own).
  virtual void ReportFileState(const std::string& pane, int index, int state) = 0;
};

// The actions every pane's calls reach; none until the content frame exists.
void SetScriptActions(ScriptActions* actions);

// One pane's: its calls share one rate limit.
class CProcessMessageHandler {
 public:
  // A call from the page in the pane named `pane`.
  void OnProcessMessage(const ScriptMessage& message, const std::string& pane);

 private:
  CallRateLimit m_limit;
};

}  // namespace browser
