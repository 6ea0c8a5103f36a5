#pragma once
// The terminal's standing with the server: registered once (11/1001 answers a
// client id, stored in basic.ini), logged in after every connect (13/3001 answers
// the device, its settings and today's jobs), its device record updated (13/3006),
// and removed (13/3007, or a login answering -4 or -5: the stored registration is
// wiped and the program ends). The handlers run on the rules' thread; the
// owner carries out what they decide through SessionHost.

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "payloads/Records.h"
#include "shell/ConfigFile.h"

namespace terminal {

class SessionHost {
 public:
  virtual ~SessionHost() = default;
  // The message box "提示". Shown for the rules, never waited for: they go on.
  virtual void ShowMessage(const std::string& text) = 0;
  // 13/3001 with the client id.
  virtual void SendLogin(int clientId) = 0;
  virtual void HideRegistrationWindow() = 0;
  // The live stream as the terminal knows it; a login reply may only end it.
  virtual payloads::LiveInfo CurrentLive() = 0;
  // Today's jobs and the live stream of a login reply.
  virtual void BeginDay(std::vector<payloads::JobEntry> jobs, const payloads::LiveInfo& live) = 0;
  virtual void SetVolume(int level) = 0;
  // The content frame over the whole screen, the top bar below its content.
  virtual void ShowContentFrame() = 0;
  // The device's name on the top bar.
  virtual void ShowDevice(const payloads::DeviceInfo& device) = 0;
  virtual void UpdateWeather() = 0;
  // The live view, the next job or the clock page, as the day now stands.
  virtual void ResumeDisplay() = 0;
  // Closes the windows and ends the main loop with exit code 0; with a message,
  // once its box "提示" is closed. Never waited for.
  virtual void EndProgram(const std::string& message) = 0;
};

class Session {
 public:
  using LocalClock = std::function<std::chrono::system_clock::time_point()>;

  // `localNow` is this PC's clock, which the pages show.
  Session(SessionHost& host, shell::ConfigFile& config, LocalClock localNow = std::chrono::system_clock::now)
      : m_host(host), m_config(config), m_localNow(std::move(localNow)) {}

  // 11/1001: a client id is stored and logged in with; -1, -2, -4, -5 explain
  // themselves in a message box; anything else does nothing.
  void HandleRegister(const std::string& body);
  // 13/3001: device -4 or -5 ends the program with the registration wiped; any
  // other is a login: volume, settings saved, the frame and bar shown, the day
  // resumed. A reply that is not JSON goes on with what was known.
  void HandleLogin(const std::string& body);
  // 13/3006: taken only when its "Id" is this device's.
  void HandleClientInfoUpdate(const std::string& body);
  // 13/3007: the registration wiped, the program ended, no message box.
  void HandleUnregister();

  // Known before the link starts: its first connect, which may complete at once, sends the login.
  void SetRegistered(bool registered) { m_bRegistered = registered; }
  bool Registered() const { return m_bRegistered; }

  void SetTextSpeed(int speed);
  void SetImageSpeed(int speed);
  // The device and settings of the last login; its jobs and live stream belong to the scheduler.
  payloads::TerminalState State() const;

 private:
  // `message` is shown before the end, when not empty.
  void EndProgram(const char* reason, const std::string& message);
  // The pages show this PC's time, the bar the server's: hours apart when the
  // PC's time zone is not the school's.
  void WarnIfClocksDiffer(const std::string& serverTime) const;

  SessionHost& m_host;
  shell::ConfigFile& m_config;
  const LocalClock m_localNow;
  std::atomic<bool> m_bRegistered{false};
  payloads::TerminalState m_state;  // the rules' thread alone
};

}  // namespace terminal
