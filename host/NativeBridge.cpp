#include "host/NativeBridge.h"

#include "host/LuAvatarBridgeDelegate.h"

namespace Lumo {

void NativeBridge::TryClearAvatarLiveInfo() {
  try {
    LuAvatarBridgeDelegate::ClearAvatarLiveInfo();
  } catch (...) {
  }
}

}  // namespace Lumo
