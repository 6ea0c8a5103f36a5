/*
 * Stateless decisions about what plays now: whether an incoming audio broadcast starts or is
 * dropped, whether a timed job may ask for its detail, and whether a stop message ends the
 * broadcast that is playing.
 */
#include "core/BroadcastArbiter.h"

#include "form/Dui_ContentFrame.h"

namespace core {

BroadcastVerdict BroadcastArbiter::ForBroadcast(const NowPlaying& now, const payloads::AudioBroadcast& playing,
                                                const payloads::AudioBroadcast& next) {
  if (now.alarm || now.live) return BroadcastVerdict::kDropQuietly;
  bool tooLow = false;
  // Over a playing broadcast only a lower PLevel loses, e.g. 3 against 5; if the stored broadcast
  // has no session id, any level starts.
  if (now.playState == form::kPlayAudio) tooLow = !playing.SessionId.empty() && next.PLevel < playing.PLevel;
  else if (now.playState != form::kPlayNothing) tooLow = next.PLevel < now.priority;
  return tooLow ? BroadcastVerdict::kDropTooLow : BroadcastVerdict::kStart;
}

JobVerdict BroadcastArbiter::ForJob(const NowPlaying& now, int jobId, int level) {
  if (now.playState == form::kPlayAudio)
    return jobId <= 0 || level < now.priority ? JobVerdict::kHeldByBroadcast : JobVerdict::kQueryDetail;
  return jobId > 0 && level >= now.priority ? JobVerdict::kQueryDetail : JobVerdict::kNothingToDo;
}

bool BroadcastArbiter::StopsBroadcast(const NowPlaying& now, const payloads::AudioBroadcast& playing,
                                      const payloads::AudioBroadcast& stop) {
  return now.playState == form::kPlayAudio && stop.SessionId == playing.SessionId;
}

}  // namespace core
