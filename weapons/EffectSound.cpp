/*
 * Plays the clip, if set, at the effect's current position on each enable.
 */
#include "weapons/EffectSound.h"

#include "platform/present/AudioOutput.h"

namespace kestrel {

void EffectSound::OnEnable() {
  if (!clip.empty())
    platform::AudioOutput::PlayClipAtPoint(clip, transform().position(), volume);
}

}  // namespace kestrel
