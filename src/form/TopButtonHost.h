#pragma once
// What the top buttons (minimise, mute, close) need of the application object.

namespace form {

class TopButtonHost {
 public:
  virtual ~TopButtonHost() = default;
  virtual bool IsMuted() const = 0;
  // Remembers the choice and sends the pages that play their volume script.
  virtual void SetMuted(bool muted) = 0;
  // The display went to the taskbar or tray (live video and the alarm bring it back), or came back.
  virtual void SetMinimized(bool minimized) = 0;
  // "tray" of the settings: 1 keeps the terminal running when closed.
  virtual int TraySetting() const = 0;
  // Ends the watchdog and then this terminal at once, with no orderly shutdown.
  virtual void EndTerminalAtOnce() = 0;
};

}  // namespace form
