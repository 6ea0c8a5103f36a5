#include "terminal/VolumeSetting.h"

#include <glog/logging.h>


namespace terminal {

void VolumeSetting::Set(int level) {
  const tools::Outcome<> set = m_mixer(level);
  if (set) {
    if (!m_failure.empty()) LOG(INFO) << "音量已设置:" << level;
    m_failure.clear();
    m_unset.reset();
    return;
  }
  // A terminal without a mixer still shows its content: logged, and tried again.
  if (m_failure != set.Why().text) LOG(ERROR) << "设置音量失败:" << set.Why().text;
  m_failure = set.Why().text;
  m_unset = level;
}

void VolumeSetting::RetryIfFailed() {
  if (m_unset) Set(*m_unset);
}

}  // namespace terminal
