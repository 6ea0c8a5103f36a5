#pragma once
// What the registration window needs of the application object. Called on the
// main thread; what asks the server answers later, from any thread.

#include <functional>
#include <string>
#include <vector>

#include "dal/ApiRecords.h"
#include "form/TopButtonHost.h"

namespace ui {
class Window;
}

namespace form {

class RegisterWndHost : public virtual TopButtonHost {
 public:
  // Discovers the site at ip:port and starts the link to it; `connected` is
  // false when the site cannot be found.
  virtual void ConnectServer(const std::string& ip, const std::string& port, std::function<void(bool)> connected) = 0;
  // The server's buildings, floors and rooms (asked once, then kept).
  virtual void AskAreaList(std::function<void(std::vector<dal::BuildingInfo>)> areas) = 0;
  virtual std::string LocalIp() = 0;
  // "type" of the settings: the kind of terminal being registered.
  virtual int TerminalType() = 0;
  // 11/1001 with the request text (UTF-8), queued on the link; no reply is awaited.
  virtual void SendRegistration(const std::string& body) = 0;
  // Drops the link, back on the address page.
  virtual void StopTcpClient() = 0;
  virtual ui::Window* ContentFrameWindow() = 0;
};

}  // namespace form
