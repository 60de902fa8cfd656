/*
 * Masks a finished line, then passes it to the engine log as a warning or as information.
 */
#include "betting_a/common/Log.h"

#include "betting_a/common/Secrets.h"
#include "engine/core/Log.h"

namespace qel::betting_a {

void Log::Write(bool warning, const std::string& line) {
  std::string masked = MaskSecrets(line);
  if (warning) {
    engine::Log::Warning(masked);
  } else {
    engine::Log::Info(masked);
  }
}

}  // namespace qel::betting_a
