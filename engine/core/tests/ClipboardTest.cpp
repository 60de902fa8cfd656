// The clipboard text: what is put there is read back whole, a later text replaces it, and a
// text put there on another thread is what the main thread reads.

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Clipboard.h"

namespace {

using engine::Clipboard;

TEST(Clipboard, HoldsTheLastTextPutThereWhole) {
  Clipboard::Set("");
  EXPECT_EQ(Clipboard::Get(), "");
  const std::string recording = "[{\"time\":0.5,\"message\":{\"event\":\"音\"}}]\n\xEF\xBF\xBF";
  Clipboard::Set(recording);
  EXPECT_EQ(Clipboard::Get(), recording);
  EXPECT_EQ(Clipboard::Get(), recording);  // reading leaves it there
  Clipboard::Set(std::string("a\0b", 3));
  EXPECT_EQ(Clipboard::Get(), std::string("a\0b", 3));
  Clipboard::Set("");
}

TEST(Clipboard, ATextSetOnAnotherThreadIsReadOnThisOne) {
  Clipboard::Set("");
  std::thread writer([] { Clipboard::Set("from the host"); });
  writer.join();
  EXPECT_EQ(Clipboard::Get(), "from the host");
  Clipboard::Set("");
}

}  // namespace
