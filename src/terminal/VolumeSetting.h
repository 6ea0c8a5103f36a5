#pragma once
// The master volume the rules asked for last. A level that could not be set (no
// mixer yet: a sound server that starts after the terminal) is set again at each
// retry until it holds; a failure is logged once until its reason changes.
// Rules' thread only.

#include <functional>
#include <optional>
#include <string>

#include "tools/Outcome.h"

namespace terminal {

class VolumeSetting {
 public:
  // Sets the mixer's level, or says which step failed.
  using Mixer = std::function<tools::Outcome<>(int level)>;

  explicit VolumeSetting(Mixer mixer) : m_mixer(std::move(mixer)) {}

  void Set(int level);
  // The level that could not be set, tried again; nothing once it holds.
  void RetryIfFailed();

 private:
  Mixer m_mixer;
  std::optional<int> m_unset;  // the level asked for and not set yet
  std::string m_failure;       // why the last try failed; empty once one held
};

}  // namespace terminal
