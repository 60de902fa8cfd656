#pragma once
// The sound player of the lobby and the UI. Its channels (music, sound, voice) come with the
// audio services; until then it records the volumes it is given, in order, so that what the
// player data store applies can be followed. Main thread only.

#include <vector>

namespace XGame {

class SoundHelper {
 public:
  enum class Channel { Music, Sound };
  struct Applied {
    Channel channel;
    float volume;
    bool operator==(const Applied&) const = default;
  };

  static void SetMusicVolume(float volume);
  static void SetSoundVolume(float volume);

  // The latest volumes applied (up to 64) since the start or the last Clear, oldest first.
  static const std::vector<Applied>& AppliedVolumes();
  static void Clear();
};

}  // namespace XGame
