#pragma once
// What plays, and the rules of each start and stop: the play state and priority
// that the arbiter reads, the live flag, the alarm, which panes a stop blanks,
// the pause and resume texts, and the start and stop reports. It tells the
// display what to show; the display keeps none of this. Rules' thread only.

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "payloads/Records.h"
#include "terminal/AlarmSound.h"
#include "terminal/Display.h"
#include "terminal/PlayState.h"

namespace terminal {

class Playback {
 public:
  struct Sources {
    std::function<std::string()> site;                         // the broadcasting site's address
    std::function<bool()> muted;                               // the top buttons' mute
    std::function<void(const payloads::StatusReport&)> report;  // to the server
    std::function<void()> alarmRanOut;                         // on the sound's thread
  };

  Playback(Display& display, Sources sources);

  NowPlaying Now() const;

  void ShowJob(const payloads::PlayLists& lists, const payloads::JobDetail& job);
  // A broadcast that holds the display keeps it and its state: the job's end only takes what the job held.
  void StopJob();
  void ShowLive(const std::string& livePath);
  // Reported stopped only when a live view showed.
  void StopLive();
  void ShowAudio(const payloads::AudioBroadcast& broadcast);
  // Also a page's own stop: reported only while a broadcast played.
  void StopAudio();
  void ShowClock();
  // Everything stopped: the no-connection page.
  void ShowDisconnected();
  // Holding and bringing back what the job's or the broadcast's panes play; false when nothing changed.
  bool Pause();
  bool Resume();
  // The playing pages follow the top buttons' mute.
  void SetPagesMuted(bool mute);
  // The alarm page and the alarm sound for `duration` or until StopAlarm; what
  // plays is blanked and so holds nothing: after the alarm the next job is not
  // measured against it. False, and nothing changes, while an alarm sounds.
  bool StartAlarm(const std::string& soundPath, std::chrono::seconds duration);
  // The caller brings the display back.
  void StopAlarm();
  // A page reports a file of the list its screen (1 or 2) plays; the same state
  // of the same file again is not news.
  void ReportFileState(int screen, int index, int state);

 private:
  void Report(int state, int kind, const payloads::JobDetail& job = {});
  Panes JobPanes() const;

  Display& m_display;
  const Sources m_sources;
  PlayState m_playState = PlayState::kNothing;
  int m_priority = 0;
  bool m_live = false;
  payloads::PlayLists m_playLists;  // of the job last shown
  payloads::JobDetail m_curJob;
  bool m_jobShown = false;  // a job shown and not yet stopped
  std::map<int, std::pair<int, int>> m_lastFileReports;  // screen: file index, state
  AlarmSound m_alarm;  // last: its thread calls alarmRanOut
};

}  // namespace terminal
