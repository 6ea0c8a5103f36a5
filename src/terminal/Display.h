#pragma once
// What the rules tell the display to show. The display only draws: it keeps no
// state that a rule reads. Its operations may be called from the rules' thread;
// the display carries each to its own thread.

#include <initializer_list>
#include <string>

namespace terminal {

// The panes a rule names.
enum class Panes {
  kContent,     // a one-screen job's pane
  kTwoScreens,  // a two-screen job's panes, side by side
  kLive,
  kAudio,
};

// A job's pages: one address, or two side by side split by the template.
struct JobPages {
  int templateCount = 1;
  int templateId = 0;
  std::string first;
  std::string second;
};

class Display {
 public:
  virtual ~Display() = default;
  // Each brings its page to the front and loads it; the job's, the live video's
  // and the broadcast's also bring the display back from the tray.
  virtual void ShowJob(const JobPages& pages) = 0;
  virtual void ShowLive(const std::string& address) = 0;
  // The live video's and the job's panes blanked first.
  virtual void ShowAudio(const std::string& address) = 0;
  virtual void ShowClock(const std::string& address) = 0;
  virtual void ShowAlarm() = 0;
  // Every playing pane blanked.
  virtual void ShowDisconnected() = 0;
  virtual void Blank(std::initializer_list<Panes> panes) = 0;
  // The page of `panes` to the front, as it stands (a resumed job or broadcast).
  virtual void Select(Panes panes) = 0;
  virtual void RunScript(Panes panes, const std::string& script) = 0;
};

}  // namespace terminal
