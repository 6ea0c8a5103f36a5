#pragma once

#include "tools/Outcome.h"

namespace sys {

// Sets the master level of the default sound card to `level` percent of its
// range on every channel, leaving mute alone. A failure's text is the mixer
// step that failed; a level outside 0..100 fails before the mixer is touched.
tools::Outcome<> SetMasterVolume(int level);

}  // namespace sys
