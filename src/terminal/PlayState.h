#pragma once
// What the display plays, as the rules decide who may interrupt whom.

namespace terminal {

enum PlayState { kPlayNothing = 0, kPlayJob = 1, kPlayAudio = 4, kPlayJobPaused = 10, kPlayAudioPaused = 40 };

struct NowPlaying {
  bool alarm = false;
  bool live = false;
  int playState = kPlayNothing;
  // Twice a shown job's Level, or a playing broadcast's PLevel, or 0 when idle.
  int priority = 0;
};

}  // namespace terminal
