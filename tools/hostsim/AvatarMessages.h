#pragma once
// The avatar messages as the host app handles them: customisation data and live info read
// from their JSON form (as files the scripts name) into the bytes the avatar bridge carries,
// and the buffers the module hands to the host printed as JSON text.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostsim {

class AvatarMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class AvatarMessageKind { CustomizationData, LiveInfo };

// The serialised message of a JSON file; AvatarMessageError naming the file and the fault.
std::vector<unsigned char> AvatarMessageFromJsonFile(const std::string& path, AvatarMessageKind kind);

// For the host calls that hand over an avatar message (SetLocalAvatarLiveInfo,
// SetLocalAvatarLiveInfoToSend: live info; SetUserAvatarCustomizationData: customisation
// data), the message of the call's buffer argument (lower-case hex) as JSON text; nothing for
// other calls. A buffer that is not such a message is said so in the text.
std::optional<std::string> AvatarMessageText(const std::string& exportName, const std::string& hexBuffer);

}  // namespace hostsim
