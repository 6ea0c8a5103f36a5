// Any text as the discovery service's XML reply.

#include <cstdint>
#include <string>

#include "dal/ReplyReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dal::ReadSubSystemAddress(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
