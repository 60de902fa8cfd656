/*
 * Keeps one key for the process, starting as kBuiltIn; Get returns a reference, so a later Set
 * shows through it.
 */
#include "shooter/core/data/ProgramKey.h"

namespace XGame {
namespace {
CipherKey& Current() {
  static CipherKey key = ProgramKey::kBuiltIn;
  return key;
}
}  // namespace

const CipherKey& ProgramKey::Get() { return Current(); }
void ProgramKey::Set(const CipherKey& key) { Current() = key; }
void ProgramKey::Reset() { Current() = kBuiltIn; }

}  // namespace XGame
