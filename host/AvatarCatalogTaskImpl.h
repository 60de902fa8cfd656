#pragma once
// Takes an announced avatar resource version in when it is higher than the one in use.
// Runs and ends inside Start.

#include <string>

#include "host/SceneLoadTaskBase.h"

namespace Lumo {

class AvatarCatalogTaskImpl : public SceneLoadTaskBase {
 public:
  AvatarCatalogTaskImpl(int32_t sequence, std::string catalog);
  SceneTaskKind Kind() const override { return SceneTaskKind::AvatarCatalog; }
  void Start() override;
  const std::string& currentCatalog() const { return currentCatalog_; }

 private:
  std::string catalog_;
  std::string currentCatalog_;
};

}  // namespace Lumo
