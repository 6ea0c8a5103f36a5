#include "terminal/VolumeSetting.h"

#include <glog/logging.h>

#include <exception>

namespace terminal {

void VolumeSetting::Set(int level) {
  try {
    m_mixer(level);
    if (!m_failure.empty()) LOG(INFO) << "音量已设置:" << level;
    m_failure.clear();
    m_unset.reset();
  } catch (const std::exception& e) {
    // A terminal without a mixer still shows its content: logged, not raised.
    if (m_failure != e.what()) LOG(ERROR) << "设置音量失败:" << e.what();
    m_failure = e.what();
    m_unset = level;
  }
}

void VolumeSetting::RetryIfFailed() {
  if (m_unset) Set(*m_unset);
}

}  // namespace terminal
