#pragma once
// What the rules tell the display to show. The display only draws: it keeps no
// state that a rule reads. Its operations may be called from any thread; each
// is carried to the display's own thread in call order and never waited for.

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

  // The frame over the primary monitor, the bar along its bottom unless the setting is full screen.
  virtual void ShowFrame() = 0;
  // The same, the content kept clear of the bar: at a login.
  virtual void ShowContentFrame() = 0;
  // Full screen: no bar, the content over the whole frame; else the bar below the content.
  virtual void SetFullScreen(bool full) = 0;
  virtual void ShowBar() = 0;
  // The frame to the tray, or to the task bar without one.
  virtual void MinimizeToTray() = 0;
  // The message box "提示" over the frame; a person closes it when they come by.
  virtual void ShowMessage(const std::string& text) = 0;
  // Closes the windows, which ends the program; with a message, once its box is closed.
  virtual void EndProgram(const std::string& message) = 0;
};

}  // namespace terminal
