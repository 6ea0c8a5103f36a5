#pragma once
// The information bar along the bottom of the display: the device's name, the
// server's clock and date, the weather.

namespace boost::asio {
class io_context;
}

#include <optional>

#include "dal/ManagementApi.h"
#include "payloads/Records.h"
#include "form/CDuiDialog.h"
#include "system/ServerTimeFeed.h"

namespace form {

// The bar's height along the bottom of the frame; the content keeps clear of it.
inline constexpr int kTopBarHeight = 72;

class Dui_TopBar : public CDuiDialog {
 public:
  // The weather is asked on `io`'s loop.
  Dui_TopBar(ui::Window& owner, dal::ManagementApi& api, dal::SiteAddressSource& site,
             const sys::ServerTimeFeed& serverTime, boost::asio::io_context& io);
  ~Dui_TopBar() override;
  // Drawn inside the frame it lies along.
  ui::Window* Host() const override { return &m_owner; }

  // From any thread.
  void SetClientName(const payloads::DeviceInfo& device);
  // From any thread: the weather is asked on the I/O loop; the labels change on the main thread.
  void UpdateWeather();

  static constexpr int kClockTimer = 1;
  static constexpr int kWeatherTimer = 2;

 protected:
  void InitWindow() override;
  bool HandleMessage(const ui::WindowMessage& message) override;

 private:
  // Main thread: the clock labels from the server's clock.
  void UpdateClock();
  // Main thread: the labels for an answer, then the next ask.
  void ShowWeather(const std::optional<dal::WeatherInfo>& weather);

  ui::Window& m_owner;
  dal::ManagementApi& m_api;
  dal::SiteAddressSource& m_site;
  const sys::ServerTimeFeed& m_serverTime;
  boost::asio::io_context& m_io;
};

}  // namespace form
