#pragma once
// What the display windows need of the application object.

#include <string>

#include "form/TopButtonHost.h"
#include "payloads/Records.h"

namespace ui {
class Window;
}

namespace form {

class ContentFrameHost : public virtual TopButtonHost {
 public:
  // "FullScreen" of the settings: 0 places the information bar under the frame.
  virtual int FullScreenSetting() const = 0;
  virtual std::string GetSiteAddr() = 0;
  // From any thread.
  virtual void SendBoardcastStatuToServer(const payloads::StatusReport& report) = 0;
  // When the alarm or a broadcast ends by itself: live video, the next job or the
  // clock, as things now stand.
  virtual void RestartJob() = 0;
  virtual ui::Window* TopBarWindow() = 0;
  virtual ui::Window* RegisterWindow() = 0;
};

}  // namespace form
