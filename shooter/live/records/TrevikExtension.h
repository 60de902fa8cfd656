#pragma once
// The position text of the state frames: a point (x, y, z) as "x:y:z", each coordinate in
// thousandths of a world unit, truncated toward zero to a 32-bit integer. Positions and scales
// of enemies, props and the captain travel this way.

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace XGame::TrevikExtension {

inline constexpr std::int32_t kPos = 1000;

// (1.2345, -0.5, 3) gives "1234:-500:3000". A coordinate beyond the 32-bit range of
// thousandths is written as the nearest end of that range, a NaN as 0.
std::string ToSyncPos(const glm::vec3& point);
// The same text written over `out`, whose room is reused.
void ToSyncPos(const glm::vec3& point, std::string& out);

// Splits at ":" and divides each of the first three integers by 1000. An empty text is the
// zero point; any other text without three whole 32-bit numbers there logs one error and is
// the zero point too.
glm::vec3 ConvertPos(std::string_view text);
// The same without the error line: nothing for a text that ConvertPos would log.
std::optional<glm::vec3> TryConvertPos(std::string_view text);

}  // namespace XGame::TrevikExtension
