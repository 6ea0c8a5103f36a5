#pragma once
// What the display plays, as the rules decide who may interrupt whom.

namespace terminal {

// Live video is apart (NowPlaying::live): it pauses a job or a broadcast beneath it.
enum class PlayState { kNothing, kJob, kAudio, kJobPaused, kAudioPaused };

struct NowPlaying {
  bool alarm = false;
  bool live = false;
  PlayState playState = PlayState::kNothing;
  // Twice a shown job's Level, or a playing broadcast's PLevel, or 0 when idle.
  int priority = 0;
};

}  // namespace terminal
