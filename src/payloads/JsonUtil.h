#pragma once
// Readers of the server's message bodies and writers of the terminal's.

#include <string>
#include <vector>

#include "payloads/Records.h"
#include "tools/Outcome.h"

namespace payloads {

// Each reader fills its caller's record. A body that is not JSON fails at kParse
// and leaves the record as it was (and logs nothing: the dispatcher has logged
// every body); a key of the wrong type or a required text missing fails at
// kFields, logged at ERROR with the library's message, and leaves what was read
// before it.

tools::Outcome<> ReadRegisterReply(const std::string& body, int& code);
// The lists of the reply replace the state's lists.
tools::Outcome<> ReadLoginReply(const std::string& body, TerminalState& state);
// Changes the device only when the body's "Id" equals device.Id.
tools::Outcome<> ReadDeviceUpdate(const std::string& body, DeviceInfo& device, bool& sameDevice);
tools::Outcome<> ReadJobListUpdate(const std::string& body, std::vector<JobEntry>& jobs);
tools::Outcome<> ReadTodayJobs(const std::string& body, std::vector<JobEntry>& jobs, LiveInfo& live);
tools::Outcome<> ReadLiveUpdate(const std::string& body, LiveInfo& live);
// Replaces the detail's lists.
tools::Outcome<> ReadJobDetail(const std::string& body, JobDetail& detail);
tools::Outcome<> ReadAudioBroadcast(const std::string& body, AudioBroadcast& broadcast);
tools::Outcome<> ReadSetting(const std::string& body, int& value);

// Compact JSON with the keys in ascending order, then a line feed.
std::string WriteRegisterInfo(const RegisterInfo& info);

// The 13/3055 body for a report; texts are escaped for JSON.
std::string StatusReportBody(const StatusReport& report, int clientId, const LiveInfo& live,
                             const AudioBroadcast& broadcast);

}  // namespace payloads
