// Any bytes as "basic.ini": every key read, then a save over the same file.

#include <glog/logging.h>

#include <cstdint>

#include "FuzzFile.h"
#include "shell/ConfigFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FLAGS_minloglevel = google::GLOG_FATAL;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzFile("vireo-basic.ini", data, size);
  shell::ConfigFile config;
  config.Load(path);
  config.SetClientId(7);
  config.Save();
  config.Load(path);
  return 0;
}
