#pragma once
// The family keeps its secrets (the remembered login code) in the engine's protected store.

#include "engine/prefs/SecureStore.h"

namespace qel::betting_a {

using engine::SecureStore;

}  // namespace qel::betting_a
