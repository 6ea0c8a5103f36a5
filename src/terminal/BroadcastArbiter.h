#pragma once
// Who may interrupt whom: an audio broadcast against what plays, a scheduled job
// against a playing broadcast, and which stop message ends a broadcast. Pure
// decisions over what the content frame plays; the application carries them out.
//
// The frame's priority holds twice a shown job's Level, or a playing broadcast's
// PLevel, or 0 when idle. Both comparisons below set a raw value against it, as
// the server expects: a broadcast's PLevel, and a job's Level (not doubled).

#include "payloads/Records.h"
#include "terminal/PlayState.h"

namespace terminal {

enum class BroadcastVerdict {
  kStart,
  kDropQuietly,  // the alarm or a live video holds the screen
  kDropTooLow,   // logged as "<name> 优先级太低, 该任务被丢弃"
};

enum class JobVerdict {
  kQueryDetail,
  kNothingToDo,        // no job left today, or one below what is shown
  kHeldByBroadcast,    // logged as "正在播放音频，暂不处理定时任务"
};

class BroadcastArbiter {
 public:
  // 13/3012: a new broadcast `next` against what plays; `playing` is the broadcast
  // last started. An equal priority never drops: the newer one wins.
  static BroadcastVerdict ForBroadcast(const NowPlaying& now, const payloads::AudioBroadcast& playing,
                                       const payloads::AudioBroadcast& next);

  // A scheduler step picked `jobId` (0 when none is left) of `level`.
  static JobVerdict ForJob(const NowPlaying& now, int jobId, int level);

  // 13/3013: a stop ends the playing broadcast only when its session id is the
  // same text, byte for byte.
  static bool StopsBroadcast(const NowPlaying& now, const payloads::AudioBroadcast& playing,
                             const payloads::AudioBroadcast& stop);
};

}  // namespace terminal
