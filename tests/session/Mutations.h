#pragma once
// The mutations of one message, by its structure: JSON by walking the document (read and written
// through engine::ParseJson and engine::WriteJson), protobuf by reflection over every field of the
// message type, nested messages too.
//
//   for (const Mutation& m : MutationsOf(step)) Deliver(Mutate(step, m));
//   m.member   // "user.diamond", "roomInfo.historyUnit[0]", "rewards[0].count"; "" the whole message
//   m.kind     // "dropped", "null", "as text", "0", "-1", "int32 max", ..., "grown to 5000"
//
// Each member is dropped (a member of an object; a protobuf field that is set), set to null
// (JSON), set to a value of another type (JSON: a number as its text, text as a number, a record
// as a list, a list as a record, a truth value as a number; protobuf: the field in another wire
// type); each number set to 0, -1, the int32 and int64 limits, 2^32 + 2 and 1e300 (NaN too in a
// protobuf float or double; a protobuf integer field takes the 64-bit wire value, which its
// reader cuts to the field's width as any reader does); each list grown to 5000 entries (its
// own entries repeated) and emptied; each text cut inside a multi-byte character (a text without
// one gets a character cut at its end), written on the wire as the broken bytes (or, with
// Cut::Utf16Half, as a UTF-16 half alone). A list's
// entries share their shape: the members of its first entry stand for all. A protobuf message's
// numbers are mutated whether set or not (proto3 leaves a 0 off the wire). Mutations that give
// the message itself or a payload given before are left out, so each one is a distinct message.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/session/Session.h"

namespace trevik::session {

enum class Op { Drop, Null, OtherType, Number, Grow, Empty, Cut, Late };

struct Mutation {
  std::string member = {};
  Op op = Op::Drop;
  std::string kind = {};
  // Op::Number: the member's new number, and the same as an integer when it is one that fits
  // 64 bits.
  double number = 0;
  std::optional<std::int64_t> integer = {};
  // Op::OtherType: the member's own number written as text (its value kept, its type changed).
  bool numberAsText = false;

  // "user.diamond set to 2^32+2", "user null", "the whole message late".
  std::string Describe() const;

  // Where the mutation applies, for Mutate: JSON keys and indexes; protobuf (field number,
  // index or -1) pairs.
  std::vector<std::string> keys = {};
  std::vector<std::pair<int, int>> fields = {};
};

// How a JSON text cut inside a character goes on the wire.
enum class Cut {
  Bytes,      // its UTF-8 bytes cut inside the character's sequence (a server that cuts bytes)
  Utf16Half,  // cut between the two UTF-16 halves of a character beyond the basic plane, the
              // first half left in its three-byte form (ED A0 BD): what a server that writes
              // each UTF-16 unit on its own sends (the Pomelo text coding)
};

struct MutationOptions {
  std::size_t grownTo = 5000;
  Cut cut = Cut::Bytes;
};

// Every distinct mutation of the message `step` (none of an action).
std::vector<Mutation> MutationsOf(const Step& step, const MutationOptions& options = {});
// The payload of `step` with `mutation` made; the payload itself for Op::Late.
std::string Mutate(const Step& step, const Mutation& mutation, const MutationOptions& options = {});
// Every member path of the message (a list by its first entry), as MutationsOf names them.
std::vector<std::string> MembersOf(const Step& step);

// Whether `path` matches the pattern: '*' stands for any run of characters, '?' for one.
bool PathMatches(std::string_view pattern, std::string_view path);

}  // namespace trevik::session
