/*
 * Each handler first checks its pane's rate limit, then dispatches the call by name to the
 * process-wide ScriptActions set through SetScriptActions. Calls that need actions do nothing
 * while none is set, and unknown names are ignored.
 */
#include "browser/ProcessMessageHandler.h"

#include <glog/logging.h>

#include <atomic>

#include "tools/LogExcerpt.h"
#include "ui/MainLoop.h"

namespace browser {
namespace {

std::atomic<ScriptActions*> g_actions{nullptr};

}  // namespace

void SetScriptActions(ScriptActions* actions) { g_actions = actions; }

void CProcessMessageHandler::OnProcessMessage(const ScriptMessage& message, const std::string& pane) {
  CHECK(ui::OnMainThread()) << "script calls are carried out on the main thread";
  // Dropped calls return before the name is looked at, so unknown names also count against the
  // limit.
  if (!m_limit.Allow(pane)) return;
  // Read once into a local, so one call uses one pointer even if SetScriptActions replaces it
  // meanwhile.
  ScriptActions* actions = g_actions;
  const std::string& name = message.name;
  if (name == "StopAudioEvent") {
    if (actions) {
      actions->StopAudio();
      actions->ResumeAfterAudio();
    }
  } else if (name == "StopMovieEvent" || name == "SendpdfInfo" || name == "FinishPdfDisplay") {
    // The pages may call them; the terminal has nothing to do for them.
  } else if (name == "WriteLog") {
    LOG(INFO) << tools::OneLine(tools::LogExcerpt(message.TextArg(0))) << ":" << message.IntArg(1);
  } else if (name == "ResustContentArea") {
    if (actions) actions->SetContentInset(message.IntArg(0));
  } else if (name == "FileStateNotify") {
    if (actions) actions->ReportFileState(pane, message.IntArg(0), message.IntArg(1));
  }
}

}  // namespace browser
