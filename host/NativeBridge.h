#pragma once
// The persistent "NativeBridge" object: host string messages and avatar data.

namespace Lumo {

class NativeBridge {
 public:
  // Asks the host to drop the local live info; a missing export is ignored.
  static void TryClearAvatarLiveInfo();
};

}  // namespace Lumo
