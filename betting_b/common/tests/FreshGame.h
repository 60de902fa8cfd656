#pragma once
// A family-B game of a test's own, so that its context starts as at process start.
//
//   using Game = betting_b::test::Fresh<__LINE__, betting_b::HorseGame>;
//   betting_b::ContextOf<Game>();   // a context no other test has touched

#include "betting_b/common/GameProfile.h"

namespace betting_b::test {
namespace {
// The test file's own mark: two files' tests on the same line are still two games. It is the
// file's own only while the file compiles on its own: a program of such files is kept out of
// the unity build's batches (TREVIK_EACH_FILE_APART, betting_b/CMakeLists.txt), where the files
// of a batch would share this one mark and so each other's games.
struct ThisFile {};
}  // namespace

// A game of its own (one per test: pass __LINE__), behaving as `Base`.
template <int N, class Base = GreedyGame, class File = ThisFile>
struct Fresh {
  static constexpr GameProfile profile = Base::profile;
};

}  // namespace betting_b::test
