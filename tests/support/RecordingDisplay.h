/*
 * Turns each display call it overrides into one text line in a mutex-guarded list, so tests can
 * compare what the rules asked for against expected strings. Pane arguments are spelled through
 * NameOf. Record, Calls and Clear take the same lock, so calls may arrive on another thread while
 * a test reads a snapshot.
 */
#pragma once
// A display that records what the rules tell it, one line a call.

#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "terminal/Display.h"

namespace testing_support {

class RecordingDisplay : public terminal::Display {
 public:
  using Panes = terminal::Panes;

  // A value outside the four listed cases falls through the switch and is named "?".
  static const char* NameOf(Panes panes) {
    switch (panes) {
      case Panes::kContent: return "content";
      case Panes::kTwoScreens: return "two";
      case Panes::kLive: return "live";
      case Panes::kAudio: return "audio";
    }
    return "?";
  }

  void ShowJob(const terminal::JobPages& pages) override {
    // For example, templateCount 3 with pages "a" and "b" records "job 3 a b".
    Record("job " + std::to_string(pages.templateCount) + " " + pages.first + " " + pages.second);
  }
  void ShowLive(const std::string& address) override { Record("live " + address); }
  void ShowAudio(const std::string& address) override { Record("audio " + address); }
  void ShowClock(const std::string& address) override { Record("clock " + address); }
  void ShowAlarm() override { Record("alarm"); }
  void ShowDisconnected() override { Record("disconnected"); }
  // Panes are named in the order given: Blank({kContent, kLive}) records "blank content live".
  void Blank(std::initializer_list<Panes> panes) override {
    std::string line = "blank";
    for (const Panes group : panes) line += std::string(" ") + NameOf(group);
    Record(line);
  }
  void Select(Panes panes) override { Record(std::string("select ") + NameOf(panes)); }
  void RunScript(Panes panes, const std::string& script) override {
    Record(std::string("script ") + NameOf(panes) + " " + script);
  }
  void ShowFrame() override { Record("frame"); }
  void ShowContentFrame() override { Record("content frame"); }
  // false records "bar", which differs from ShowBar's "show bar".
  void SetFullScreen(bool full) override { Record(full ? "full screen" : "bar"); }
  void ShowBar() override { Record("show bar"); }
  void MinimizeToTray() override { Record("to tray"); }
  void ShowMessage(const std::string& text) override { Record("box " + text); }
  void EndProgram(const std::string& message) override { Record("end program " + message); }

  // A copy: the rules may be telling it more meanwhile.
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
  }

 private:
  // The line is taken by value and moved in, so the string the caller built is not copied again.
  void Record(std::string line) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.push_back(std::move(line));
  }

  mutable std::mutex m_lock;
  std::vector<std::string> m_calls;
};

}  // namespace testing_support
