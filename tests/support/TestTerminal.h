#pragma once
// A terminal of a test's own: a program folder with its settings file and its
// sounds, and the application object for it. Windows and panes are whatever
// painter and engine the test has set.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/GlobalApp.h"
#include "ui/Window.h"

namespace testing_support {

class TestTerminal {
 public:
  explicit TestTerminal(const std::string& settings) {
    m_folder = std::filesystem::temp_directory_path() /
               ("vireo-app-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
    std::filesystem::create_directories(m_folder);
    if (!settings.empty()) std::ofstream(m_folder / "basic.ini") << settings;
    // The program's sounds, as beside a real program file.
    std::filesystem::create_directory_symlink(std::string(VIREO_BIN_DIR) + "/Resource", m_folder / "Resource");
    ui::SetResourceFolder(std::string(VIREO_BIN_DIR) + "/skin/");
    app = std::make_unique<core::GlobalApp>(m_folder.string() + "/");
  }
  ~TestTerminal() {
    app->Shutdown();
    app.reset();
    std::filesystem::remove_all(m_folder);
  }
  TestTerminal(const TestTerminal&) = delete;
  TestTerminal& operator=(const TestTerminal&) = delete;

  std::string Settings() const {
    std::ifstream file(m_folder / "basic.ini");
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }

  std::unique_ptr<core::GlobalApp> app;

 private:
  static inline int s_count = 0;
  std::filesystem::path m_folder;
};

}  // namespace testing_support
