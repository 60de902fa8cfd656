#include "shooter/battle/props/LevelObjects.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace XGame {

void Transporter::CreateTransporter(const glm::vec3& /*position*/) { ++requests; }

}  // namespace XGame
