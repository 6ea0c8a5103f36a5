/*
 * Opens an ALSA mixer on the default device for one call, picks its Master element or else PCM,
 * and sets every playback channel to the level scaled into that element's own range. MixerCloser
 * closes the mixer on every return once it is opened.
 */
#include "system/MasterVolume.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <memory>

namespace sys {
namespace {

using tools::Failure;
using tools::FailedStep;

struct MixerCloser {
  void operator()(snd_mixer_t* mixer) const { snd_mixer_close(mixer); }
};

snd_mixer_elem_t* FindElement(snd_mixer_t* mixer, const char* name) {
  snd_mixer_selem_id_t* id = nullptr;
  // The id lives on the stack through alloca and is freed when FindElement returns; only index 0
  // of the named element is searched.
  snd_mixer_selem_id_alloca(&id);
  snd_mixer_selem_id_set_index(id, 0);
  snd_mixer_selem_id_set_name(id, name);
  return snd_mixer_find_selem(mixer, id);
}

}  // namespace

tools::Outcome<> SetMasterVolume(int level) {
  if (level < 0 || level > 100) return Failure{FailedStep::kFields, "SetMasterVolumeLevelScalar"};

  snd_mixer_t* opened = nullptr;
  // No mixer to reach: no card, or a sound server that is not up yet.
  if (snd_mixer_open(&opened, 0) < 0) return Failure{FailedStep::kConnect, "snd_mixer_open"};
  const std::unique_ptr<snd_mixer_t, MixerCloser> mixer(opened);
  if (snd_mixer_attach(mixer.get(), "default") < 0) return Failure{FailedStep::kConnect, "snd_mixer_attach"};
  if (snd_mixer_selem_register(mixer.get(), nullptr, nullptr) < 0)
    return Failure{FailedStep::kConnect, "snd_mixer_selem_register"};
  if (snd_mixer_load(mixer.get()) < 0) return Failure{FailedStep::kConnect, "snd_mixer_load"};

  snd_mixer_elem_t* element = FindElement(mixer.get(), "Master");
  if (!element) element = FindElement(mixer.get(), "PCM");
  if (!element || !snd_mixer_selem_has_playback_volume(element))
    return Failure{FailedStep::kAnswer, "snd_mixer_find_selem"};

  long minimum = 0, maximum = 0;
  if (snd_mixer_selem_get_playback_volume_range(element, &minimum, &maximum) < 0)
    return Failure{FailedStep::kRead, "snd_mixer_selem_get_playback_volume_range"};
  // Example: a range of 0..87 at level 50 gives 43.5, which lround makes 44; level 0 gives the
  // minimum and 100 the maximum.
  const long value = minimum + std::lround(static_cast<double>(maximum - minimum) * level / 100.0);
  if (snd_mixer_selem_set_playback_volume_all(element, value) < 0)
    return Failure{FailedStep::kWrite, "SetMasterVolumeLevelScalar"};
  return {};
}

}  // namespace sys
