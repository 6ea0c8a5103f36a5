/*
 * Checks the two decisions of BroadcastArbiter through tables of cases. The first is the verdict
 * for a new audio broadcast, given what plays now and the broadcast already playing. The second is
 * whether a stop request ends the broadcast that plays. Each row builds a NowPlaying and its
 * broadcasts with Broadcast, and the loops print the row's name when an expectation fails.
 */
#include "terminal/BroadcastArbiter.h"

#include <gtest/gtest.h>

#include "terminal/PlayState.h"

namespace {

using terminal::BroadcastArbiter;
using terminal::BroadcastVerdict;
using terminal::NowPlaying;

// Sets only the level and the session id and leaves every other field at its default, so rows
// differ from one another in these two values alone.
payloads::AudioBroadcast Broadcast(int level, const std::string& sessionId) {
  payloads::AudioBroadcast broadcast;
  broadcast.PLevel = level;
  broadcast.SessionId = sessionId;
  return broadcast;
}

TEST(BroadcastArbiter, ABroadcastInterruptsWhatPlaysUnlessItRanksLower) {
  struct Case {
    const char* name;
    NowPlaying now;
    payloads::AudioBroadcast playing;
    int level;
    BroadcastVerdict verdict;
  };
  // A broadcast of the given priority plays, with no alarm and no live video.
  const auto audio = [](int priority) { return NowPlaying{false, false, terminal::PlayState::kAudio, priority}; };
  // A shown job's priority here is twice its level, so a level-5 job carries 10: a new broadcast
  // of 9 is dropped and one of 10 starts, and a paused job is weighed the same way.
  const NowPlaying level5Job{false, false, terminal::PlayState::kJob, 10};
  const Case cases[] = {
      {"nothing plays", {}, {}, 0, BroadcastVerdict::kStart},
      {"2 during 3", audio(3), Broadcast(3, "s1"), 2, BroadcastVerdict::kDropTooLow},
      {"3 during 3 replaces", audio(3), Broadcast(3, "s1"), 3, BroadcastVerdict::kStart},
      {"4 during 3", audio(3), Broadcast(3, "s1"), 4, BroadcastVerdict::kStart},
      {"a broadcast without a session id gives way", audio(5), Broadcast(5, ""), 1, BroadcastVerdict::kStart},
      {"9 during a level-5 job", level5Job, {}, 9, BroadcastVerdict::kDropTooLow},
      {"10 during a level-5 job", level5Job, {}, 10, BroadcastVerdict::kStart},
      {"9 during a paused level-5 job", {false, false, terminal::PlayState::kJobPaused, 10}, {}, 9, BroadcastVerdict::kDropTooLow},
      {"the alarm", {true, false, terminal::PlayState::kNothing, 0}, {}, 99, BroadcastVerdict::kDropQuietly},
      {"live video", {false, true, terminal::PlayState::kNothing, 0}, {}, 99, BroadcastVerdict::kDropQuietly},
  };
  // Every new broadcast carries the session id "new", so the playing broadcast's id counts only in
  // the empty-id row. There an empty id lets even a level-1 broadcast start over a level-5 one.
  for (const auto& c : cases)
    EXPECT_EQ(BroadcastArbiter::ForBroadcast(c.now, c.playing, Broadcast(c.level, "new")), c.verdict) << c.name;
}

TEST(BroadcastArbiter, OnlyTheSameSessionIdStopsThePlayingBroadcast) {
  const NowPlaying audio{false, false, terminal::PlayState::kAudio, 3};
  struct Case {
    const char* name;
    NowPlaying now;
    std::string stopId;
    bool stops;
  };
  const Case cases[] = {
      {"the same id", audio, "s1", true},
      {"another id", audio, "s2", false},
      {"a longer id", audio, "s1x", false},
      {"a shorter id", audio, "s", false},
      {"the same letters and a NUL", audio, std::string("s1\0", 3), false},
      {"nothing plays", {}, "s1", false},
      {"a job shows", {false, false, terminal::PlayState::kJob, 6}, "s1", false},
  };
  // The stop request has level 0 and only its id is compared, and the match must be exact: a
  // longer id, a shorter one or a trailing NUL stops nothing. With nothing playing, or a job
  // showing, nothing stops either.
  for (const auto& c : cases)
    EXPECT_EQ(BroadcastArbiter::StopsBroadcast(c.now, Broadcast(3, "s1"), Broadcast(0, c.stopId)), c.stops) << c.name;
}

}  // namespace
