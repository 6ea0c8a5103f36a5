#pragma once
// The numbers of the server link's messages, named once. The main type says
// whose a message is, the sub type what it is; the comments say which way it
// travels and what it carries.

#include <cstdint>

namespace net {

enum MainTypes : uint16_t { kRegistration = 11, kHeartbeat = 12, kBusiness = 13 };

enum SubTypes : uint16_t {
  kRegister = 1001,           // 11, both ways: the registration request and its reply
  kHeartbeatBeat = 2001,      // 12, to the server: every heartbeat interval, empty
  kLogin = 3001,              // 13, both ways: the client id; the device, settings and today's jobs
  kLiveJobUpdate = 3004,      // 13, from the server: a live stream started or ended
  kTodayJobUpdate = 3005,     // 13, from the server: today's job list changed
  kClientInfoUpdate = 3006,   // 13, from the server: the device record changed
  kUnregister = 3007,         // 13, from the server: the device was removed
  kIgnoredNotice = 3008,      // 13, from the server: accepted, nothing to do
  kWarningStart = 3009,       // 13, from the server: sound the alarm
  kWarningCancel = 3010,      // 13, from the server: end the alarm
  kPlayAudioBroadcast = 3012, // 13, from the server: start an audio broadcast
  kStopAudioBroadcast = 3013, // 13, from the server: stop an audio broadcast
  kTextSpeed = 3020,          // 13, from the server: the text scroll speed
  kImageSpeed = 3021,         // 13, from the server: the image switch interval
  kIgnoredUpdate = 3022,      // 13, from the server: accepted, nothing to do
  kTodayJobs = 3053,          // 13, from the server: today's jobs and the live stream
  kStatusReport = 3055,       // 13, to the server: what starts or stops playing
  kJobDetail = 3056,          // 13, both ways: the job id; the job's detail
};

}  // namespace net
