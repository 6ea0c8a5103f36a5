// Any bytes as a window's layout file: the control tree built and laid out.

#include <glog/logging.h>

#include <cstdint>

#include "FuzzFile.h"
#include "ui/LayoutBuilder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FLAGS_minloglevel = google::GLOG_FATAL;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("vireo-layout.xml", data, size);
  const ui::WindowLayout layout = ui::BuildLayout(path, [](const std::string&) { return nullptr; });
  if (layout.root) layout.root->SetPos({0, 0, 1920, 1080});
  return 0;
}
