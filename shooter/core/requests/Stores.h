#pragma once
// The refills of the player store's roster and progress dictionaries from the main server's
// list answers, shared by the request routines and the live room's canned start-up. Each
// clears its dictionary, then stores the records of the answer in list order under their
// key (a later record with the same key replaces an earlier one): at most the row limit of
// them (engine::RowLimit; the equipment bag, which the player fills over time, kBagRows), the
// first cut logged. A record that cannot be held as it is (Holdings::AcceptRecord: an id
// below 1, a level or count below 0) is not stored; the dictionary keeps what it held under
// that key.

#include <cstddef>
#include <vector>

#include "shooter/messages/msg.pb.h"

namespace XGame::Stores {

// The most pieces the equipment store takes from one answer.
inline constexpr std::size_t kBagRows = 1000;

void Fill(const Msg::AllLeadersA& answer);
// The chick store only; the default chicks are the caller's.
void Fill(const Msg::AllMembersA& answer);
void Fill(const Msg::AllTalentA& answer);
void Fill(const Msg::AllSkinA& answer);
// Also tells the equipment readers that their sums are stale.
void Fill(const Msg::AllEquipmentA& answer);
void Fill(const Msg::AllWorkingInfosA& answer);
void Fill(const Msg::AllActiveInfosA& answer);

// The default chick kinds: `morenji` of record 1 of the settings table; empty (with an error
// line when the table is missing) without one.
std::vector<int> DefaultMembers();

// The default chick kinds (DefaultMembers) that the chick store holds after Fill of `answer`
// join `mine`, the player's chick list, in the answer's order and each once (not saved).
void JoinDefaultMembers(const Msg::AllMembersA& answer, std::vector<int>& mine);

}  // namespace XGame::Stores
