// Any message body through every reader of the server's messages.

#include <glog/logging.h>

#include <cstdint>
#include <string>

#include "payloads/JsonUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FLAGS_minloglevel = google::GLOG_FATAL;  // the readers log every mistyped body
  return 0;
}

// The same body goes through every reader in turn, and the outputs are shared: jobs and live are
// filled by more than one reader, so each reader may start from what the one before left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  int value = 0;
  bool sameDevice = false;
  payloads::TerminalState state;
  payloads::JobDetail detail;
  payloads::AudioBroadcast broadcast;
  payloads::LiveInfo live;
  std::vector<payloads::JobEntry> jobs;
  payloads::ReadRegisterReply(body, value);
  payloads::ReadLoginReply(body, state);
  // The register reply's value becomes the device Id before the device update is read into that
  // device.
  state.device.Id = value;
  payloads::ReadDeviceUpdate(body, state.device, sameDevice);
  payloads::ReadJobListUpdate(body, jobs);
  payloads::ReadTodayJobs(body, jobs, live);
  payloads::ReadLiveUpdate(body, live);
  payloads::ReadJobDetail(body, detail);
  payloads::ReadAudioBroadcast(body, broadcast);
  payloads::ReadSetting(body, value);
  return 0;
}
