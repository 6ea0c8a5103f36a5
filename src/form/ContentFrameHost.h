#pragma once
// What the display windows need of the application object.

#include <string>

#include "form/TopButtonHost.h"

namespace ui {
class Window;
}

namespace form {

class ContentFrameHost : public virtual TopButtonHost {
 public:
  // "FullScreen" of the settings: 0 places the information bar under the frame.
  virtual int FullScreenSetting() const = 0;
  // The pages' calls, from the main thread.
  // A page stopped its broadcast.
  virtual void PageStoppedAudio() = 0;
  // A page reports a file of the list its screen (1, or 2 for a two-screen job's right pane) plays.
  virtual void PageReportedFileState(int screen, int index, int state) = 0;
  // When a broadcast ends by itself: live video, the next job or the clock, as things now stand.
  virtual void RestartJob() = 0;
  virtual ui::Window* TopBarWindow() = 0;
  virtual ui::Window* RegisterWindow() = 0;
};

}  // namespace form
