// Audio broadcasts and the alarm: the arbiter decides, the playback carries it out.

#include <glog/logging.h>

#include "core/GlobalApp.h"
#include "payloads/JsonUtil.h"

namespace core {
namespace {

// An alarm sounds for a day at most unless the server ends it.
constexpr int kAlarmSeconds = 86400;
// After a broadcast stops, the next job waits this long.
constexpr std::chrono::seconds kPauseAfterBroadcast{2};

}  // namespace

void GlobalApp::HanglePlayAudioBoardcast(const std::string& body) {
  try {
    payloads::AudioBroadcast next;
    // A body that does not read as kOk is dropped without a log.
    if (payloads::ReadAudioBroadcast(body, next) != payloads::ReadResult::kOk) return;
    // Playing() asserts the rules' thread; the arbiter weighs the incoming broadcast against what
    // plays and the last one started.
    switch (terminal::BroadcastArbiter::ForBroadcast(Playing(), LastBroadcast(), next)) {
      case terminal::BroadcastVerdict::kDropQuietly: return;
      case terminal::BroadcastVerdict::kDropTooLow: LOG(INFO) << next.Name << " 优先级太低, 该任务被丢弃"; return;
      case terminal::BroadcastVerdict::kStart: StartBroadcast(next); return;
    }
  } catch (const std::exception& e) {
    LOG(ERROR) << "HanglePlayAudioBoardcast 异常:" << e.what();
  }
}

void GlobalApp::StartBroadcast(const payloads::AudioBroadcast& broadcast) {
  // The volume is set before the broadcast is stored and shown; the stored copy is what later
  // stops and status reports compare against.
  SetVolume(broadcast.Volume);
  {
    // LastBroadcast reads m_broadcast under the same lock, so the copy is never seen half written.
    std::lock_guard<std::mutex> guard(m_broadcastLock);
    m_broadcast = broadcast;
  }
  m_playback->ShowAudio(broadcast);
}

payloads::AudioBroadcast GlobalApp::LastBroadcast() const {
  std::lock_guard<std::mutex> guard(m_broadcastLock);
  return m_broadcast;
}

void GlobalApp::HangleStopAudioBoardcast(const std::string& body) {
  try {
    payloads::AudioBroadcast stop;
    if (payloads::ReadAudioBroadcast(body, stop) != payloads::ReadResult::kOk) return;
    // Only a stop naming the session of the broadcast now playing ends it; any other stop is
    // ignored.
    if (!terminal::BroadcastArbiter::StopsBroadcast(Playing(), LastBroadcast(), stop)) return;
    m_playback->StopAudio();
    // The scheduler, not this handler, picks what comes next once the pause is over.
    m_scheduler.StepAfter(kPauseAfterBroadcast);
  } catch (const std::exception& e) {
    LOG(ERROR) << "HangleStopAudioBoardcast 异常:" << e.what();
  }
}

void GlobalApp::PageStoppedAudio() {
  // The page calls from its own side; playback is touched only on the rules' thread.
  m_rules.Post([this] { m_playback->StopAudio(); });
}

void GlobalApp::HandleWarningVoice() {
  try {
    // A minimized frame is restored full screen first and the top bar shown before the alarm
    // sounds.
    if (m_bMinimized) ShowFrameFullScreen();
    HandleFullScreenNew(false);
    m_playback->StartAlarm(m_strExeDir + "Resource/alarm.mp3", std::chrono::seconds(kAlarmSeconds));
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleWarningVoice 异常:" << e.what();
  }
}

void GlobalApp::HandleWarningCancel() {
  try {
    m_playback->StopAlarm();
    // Cancelling returns the display to what the day now calls for, then goes back to the tray if
    // that is set.
    RestartJob();
    MinimizeIfTray();
  } catch (const std::exception& e) {
    LOG(ERROR) << "HandleWarningCancel 异常:" << e.what();
  }
}

}  // namespace core
