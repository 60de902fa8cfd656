#pragma once
// What the parts of LuAvatarImplementation (the life cycle, the wardrobe, the makeup and the
// live drive) share inside the avatar library: the error of a missing avatar, data or
// configuration, the clock of item expiry, and the local user's data.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include <glm/vec4.hpp>

#include "host/avatar_messages/messages.h"

namespace Lumo {

class WearableItem;

namespace detail {

constexpr int64_t kNoExpiry = -1;

// What a missing avatar, data or configuration is to the operations that need it.
class NullReference : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The current UTC time in Unix milliseconds.
int64_t NowMilliseconds();
// 0 and below never expire; equal to now is still valid.
bool HasExpired(int64_t expiredTimeStamp);

// The local user's data, or null.
Norbrix::AvatarCustomizationData* UserData();

// The local user's data as an operation of an avatar began (null when there was none). What
// the operation records of what the local user's avatar wears goes there, also when it ends
// after the user's data was replaced (the avatar generator puts the user's own back while a
// wear for one of its results still loads): a late write never lands in data it was not
// started for.
using UserDataRef = std::shared_ptr<Norbrix::AvatarCustomizationData>;

// The expiry to record in the user's data for an item put on under `address` whose asset is
// named `name`: the one the use gave; a use without one (-1) keeps what the data holds for the
// item (under its name, else under its key, wearables first), else -1.
int64_t RecordedExpiry(const Norbrix::AvatarCustomizationData& user, int64_t given, const std::string& name,
                       const std::string& address);

// Colours "CustomColor", "_TipColor" and "_RootColor" of every mesh of a skinned hair item.
void ColourHair(WearableItem* item, const glm::vec4& color);

}  // namespace detail
}  // namespace Lumo
