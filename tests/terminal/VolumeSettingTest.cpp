#include "terminal/VolumeSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"

namespace {

using testing_support::LogCapture;

// A mixer that refuses with `refusal` while it is set, and records each level it took.
struct StandInMixer {
  std::string refusal;
  std::vector<int> levels;
  int tries = 0;
  terminal::VolumeSetting::Mixer Function() {
    return [this](int level) -> tools::Outcome<> {
      ++tries;
      if (!refusal.empty()) return tools::Failure{tools::FailedStep::kConnect, refusal};
      levels.push_back(level);
      return {};
    };
  }
};

// A sound server that starts after the terminal: the login's, a job's and a
// broadcast's volume fail alike; the last asked for is set once a mixer opens.
TEST(VolumeSetting, ALevelTheMixerRefusedIsSetAtARetryOnceItOpens) {
  LogCapture log;
  StandInMixer mixer;
  terminal::VolumeSetting volume(mixer.Function());
  volume.Set(50);
  EXPECT_EQ(log.Count("音量"), 0) << "a level set at the first try is not news";

  mixer.refusal = "snd_mixer_attach";
  for (const int level : {35, 40, 60}) volume.Set(level);
  volume.RetryIfFailed();
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "设置音量失败:snd_mixer_attach"), 1) << "once until it changes";
  mixer.refusal = "snd_mixer_load";
  volume.RetryIfFailed();
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "设置音量失败:snd_mixer_load"), 1);

  mixer.refusal.clear();
  volume.RetryIfFailed();
  EXPECT_EQ(mixer.levels, (std::vector<int>{50, 60}));
  EXPECT_EQ(log.Count("音量已设置:60"), 1);
  const int tries = mixer.tries;
  volume.RetryIfFailed();
  EXPECT_EQ(mixer.tries, tries) << "nothing to retry once it held";

  // The mixer gone after a level held: the failure is news again.
  mixer.refusal = "snd_mixer_attach";
  volume.Set(20);
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "设置音量失败:snd_mixer_attach"), 2);
}

}  // namespace
