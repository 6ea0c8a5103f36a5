#pragma once
// A window built from a layout file in the resource folder: named controls,
// notifications with the sender's name, window messages, timers and modal runs.
// Every operation belongs to the main thread.

#include <glib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/Control.h"
#include "ui/LayoutBuilder.h"
#include "ui/Painter.h"

namespace ui {

struct Notification {
  std::string type;    // "windowinit", "click", "selectchanged", "tabselect", "itemselect"
  std::string sender;  // the control's name; empty for the window itself
  Control* control = nullptr;
};

enum class MessageId { kMove, kShowWindow, kTimer, kTrayDoubleClick };

struct WindowMessage {
  MessageId id;
  bool shown = false;  // kShowWindow: shown, or hidden
  int timerId = 0;     // kTimer
};

// Sees every window message before its window; true consumes it.
using MessageFilter = std::function<bool(class Window&, const WindowMessage&)>;
void AddMessageFilter(MessageFilter filter);

// Where layout files and their images are looked up ("<program folder>/skin/").
void SetResourceFolder(const std::string& folder);
const std::string& ResourceFolder();

// Whether a window is kept above those that are not.
enum class Stacking { kNormal, kTopmost };

class Window {
 public:
  Window(std::string className, std::string layoutFile);
  virtual ~Window();

  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& ClassName() const { return m_className; }
  // Asked each time the window is created, so a window may choose by screen size.
  virtual std::string LayoutFile() const { return m_layoutFile; }
  void SetLayoutFile(std::string file) { m_layoutFile = std::move(file); }

  // Builds the control tree and the native window, hidden. An empty rectangle
  // takes the layout's size at the origin. False when the layout cannot be built.
  bool Create(Window* owner, const std::string& title, Stacking stacking = Stacking::kNormal, Rect rect = {});
  bool IsWindow() const { return m_native != nullptr; }
  const std::string& Title() const { return m_title; }

  void ShowWindow(bool show = true);
  bool IsShown() const { return m_shown; }
  void MoveWindow(const Rect& screenRect);
  void ResizeClient(int width, int height);
  const Rect& GetWindowRect() const { return m_rect; }
  Rect ClientRect() const { return {0, 0, m_rect.Width(), m_rect.Height()}; }
  void CenterWindow();
  void Minimize();
  void Restore();
  bool IsMinimized() const { return m_minimized; }
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_enabled; }
  void SetTopmost(bool topmost);
  bool IsMaximized() const { return m_maximized; }

  // Destroys the native window with a result (a modal run returns it), then
  // calls OnFinalMessage, which may delete the object.
  void Close(int result = 0);
  // Shows the window and runs the main thread's work until Close; returns its result.
  int ShowModal();

  void SetTimer(int id, int milliseconds);
  void KillTimer(int id);

  Control* FindControl(const std::string& name) const;
  template <typename T>
  T* Find(const std::string& name) const {
    return dynamic_cast<T*>(FindControl(name));
  }
  Control* Root() const { return m_layout.root.get(); }
  const WindowLayout& Layout() const { return m_layout; }

  // Computes every control's rectangle now; changes otherwise take effect on the next turn of the loop.
  void UpdateLayout();
  void Invalidate();

  void SendNotify(const std::string& type, Control* sender);
  // A window message from the painter or the program: filters first, then HandleMessage.
  bool Dispatch(const WindowMessage& message);

  NativeWindow* Native() const { return m_native.get(); }
  // From any thread: queues `task` for the main thread, dropped if this window is gone by then.
  void PostWhileAlive(std::function<void()> task);
  // The same for a caller that may outlive this window (an answer from the network):
  // it holds nothing of the window.
  std::function<void(std::function<void()>)> PosterWhileAlive() const;

  // A window that shows no pixel and lets every input through to what lies below.
  virtual bool DrawsNothing() const { return false; }
  // A companion of another window (created before it): drawn inside that
  // window's native window where the painter can, so that it lies where it is
  // placed under any compositor. Placed in screen coordinates all the same.
  virtual Window* Host() const { return nullptr; }
  // A window whose sight keeps the display on: shown and not minimised, no
  // screen saver, power saving or session lock takes the screen from it.
  virtual bool KeepsDisplayAwake() const { return false; }
  // Whether a press at this client point drags the window (its caption band).
  virtual bool IsCaptionAt(int, int) const { return false; }

 protected:
  virtual void Notify(const Notification&) {}
  // True when the message was handled.
  virtual bool HandleMessage(const WindowMessage&) { return false; }
  // The layout's custom classes ("CefWebKit").
  virtual std::unique_ptr<Control> CreateControl(const std::string&) { return nullptr; }
  // Once the window and its layout exist, before "windowinit".
  virtual void InitWindow() {}
  // After the native window is gone; may delete this object.
  virtual void OnFinalMessage() {}

 private:
  static gboolean OnTimer(gpointer data);
  void DestroyNative();
  // Tells the painter whether any window that keeps the display on is in sight.
  void UpdateDisplayAwake();

  std::string m_className;
  std::string m_layoutFile;
  std::string m_title;
  WindowLayout m_layout;
  std::unique_ptr<NativeWindow> m_native;
  Rect m_rect;
  bool m_shown = false;
  bool m_minimized = false;
  bool m_maximized = false;
  bool m_enabled = true;
  bool m_updateScheduled = false;
  GMainLoop* m_modalLoop = nullptr;
  int m_result = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  std::map<int, guint> m_timers;
};

}  // namespace ui
