#pragma once
// A family-B game of a test's own, so that its context starts as at process start.
//
//   using Game = betting_b::test::Fresh<__COUNTER__, betting_b::HorseGame>;
//   betting_b::ContextOf<Game>();   // a context no other test has touched

#include "betting_b/common/GameProfile.h"

namespace betting_b::test {
namespace {
// The test file's own mark: two files' tests are still two games. Within a file (or within
// a unity batch of files, which is one translation unit) the counter tells them apart.
struct ThisFile {};
}  // namespace

// A game of its own (one per test: pass __COUNTER__, unique within the translation unit,
// where __LINE__ is not once files share a unity batch), behaving as `Base`.
template <int N, class Base = GreedyGame, class File = ThisFile>
struct Fresh {
  static constexpr GameProfile profile = Base::profile;
};

}  // namespace betting_b::test
