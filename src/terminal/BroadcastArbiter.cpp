/*
 * Stateless decisions on whether a broadcast, a scheduled job or a stop message may act against
 * what the content frame plays.
 */
#include "terminal/BroadcastArbiter.h"


namespace terminal {

BroadcastVerdict BroadcastArbiter::ForBroadcast(const NowPlaying& now, const payloads::AudioBroadcast& playing,
                                                const payloads::AudioBroadcast& next) {
  if (now.alarm || now.live) return BroadcastVerdict::kDropQuietly;
  bool tooLow = false;
  // While audio plays, only a broadcast with a session id can outrank the new one by PLevel; other
  // content is weighed by the frame's priority, and an idle frame always starts it.
  if (now.playState == PlayState::kAudio) tooLow = !playing.SessionId.empty() && next.PLevel < playing.PLevel;
  else if (now.playState != PlayState::kNothing) tooLow = next.PLevel < now.priority;
  return tooLow ? BroadcastVerdict::kDropTooLow : BroadcastVerdict::kStart;
}

JobVerdict BroadcastArbiter::ForJob(const NowPlaying& now, int jobId, int level) {
  // During a broadcast, no job or a lower level is held; otherwise a job at or above the priority
  // is queried.
  if (now.playState == PlayState::kAudio)
    return jobId <= 0 || level < now.priority ? JobVerdict::kHeldByBroadcast : JobVerdict::kQueryDetail;
  return jobId > 0 && level >= now.priority ? JobVerdict::kQueryDetail : JobVerdict::kNothingToDo;
}

bool BroadcastArbiter::StopsBroadcast(const NowPlaying& now, const payloads::AudioBroadcast& playing,
                                      const payloads::AudioBroadcast& stop) {
  return now.playState == PlayState::kAudio && stop.SessionId == playing.SessionId;
}

}  // namespace terminal
