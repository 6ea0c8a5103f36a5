#pragma once
// What the rules ask of the rest of the terminal, wired to the parts that do it:
// the server link for logins, job queries and reports, the enrolment window and
// the bar. Made by the application object once its windows exist.

#include <string>

#include "core/ServerConnection.h"
#include "payloads/Records.h"
#include "terminal/Rules.h"

namespace form {
class Dui_RegisterWnd;
class Dui_TopBar;
}  // namespace form

namespace core {

class RulesHostWiring : public terminal::RulesHost {
 public:
  RulesHostWiring(ServerConnection& server, form::Dui_RegisterWnd& registerWnd, form::Dui_TopBar& topBar)
      : m_server(server), m_registerWnd(registerWnd), m_topBar(topBar) {}

  void SendLogin(int clientId) override;
  void QueryJobDetail(int jobId) override;
  void SendStatus(const std::string& body) override;
  void HideRegistrationWindow() override;
  void ShowDevice(const payloads::DeviceInfo& device) override;
  void UpdateWeather() override;

 private:
  ServerConnection& m_server;
  form::Dui_RegisterWnd& m_registerWnd;
  form::Dui_TopBar& m_topBar;
};

}  // namespace core
