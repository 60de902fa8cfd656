/*
 * DoPreload for "sprites" is not called until the "swf" task has been awaited to its end.
 */
#include "betting_b/greedy/model/Addressables.h"

namespace betting_b::greedy {

engine::Task<> AddressableManager::Init() {
  auto swf = assetSwf.DoPreload("swf", context_, logKeys_);
  co_await swf;
  auto sprites = assetSprites.DoPreload("sprites", context_, logKeys_);
  co_await sprites;
}

}  // namespace betting_b::greedy
