/*
 * Carries out what the rules ask by handing each request to one of three parts. Logins, job detail
 * queries and status reports go to the server link as business messages. The device name and the
 * weather go to the top bar. The registration window is hidden through its PostWhileAlive rather
 * than directly.
 */
#include "core/RulesHostWiring.h"

#include "form/Dui_RegisterWnd.h"
#include "form/Dui_TopBar.h"
#include "payloads/JsonWriter.h"
#include "socket/MessageIds.h"

namespace core {

void RulesHostWiring::SendLogin(int clientId) {
  m_server.Send(net::kBusiness, net::kLogin, payloads::IdBody(clientId));
}

void RulesHostWiring::QueryJobDetail(int jobId) {
  m_server.Send(net::kBusiness, net::kJobDetail, payloads::IdBody(jobId));
}

void RulesHostWiring::SendStatus(const std::string& body) { m_server.Send(net::kBusiness, net::kStatusReport, body); }

void RulesHostWiring::HideRegistrationWindow() {
  ui::Window* window = &m_registerWnd;
  window->PostWhileAlive([window] { window->ShowWindow(false); });
}

void RulesHostWiring::ShowDevice(const payloads::DeviceInfo& device) { m_topBar.SetClientName(device); }

void RulesHostWiring::UpdateWeather() { m_topBar.UpdateWeather(); }

}  // namespace core
