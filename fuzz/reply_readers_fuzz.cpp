// Any reply text through every reader of the management API's JSON replies.

#include <glog/logging.h>

#include <cstdint>
#include <string>

#include "dal/ReplyReaders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FLAGS_minloglevel = google::GLOG_FATAL;  // the readers log every unreadable reply
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string reply(reinterpret_cast<const char*>(data), size);
  dal::ReadBuildings(reply);
  dal::ReadWeather(reply);
  dal::ReadServerTime(reply);
  dal::ReadSocketServer(reply);
  return 0;
}
