#pragma once
// Right-to-left text after the canvas has wrapped it: each paragraph is shaped (Arabic
// presentation forms, tashkeel dropped, digits as they are), laid out in the widget, and its
// laid-out lines are written back last line first, paragraphs in their own order, so that a
// wrapped right-to-left paragraph reads from its first line downwards.
//
//   TextFixer::getInstance()->FixText(*label);
//
// Every laid-out line of a paragraph is kept, however many there are. Main thread only.

#include <string>
#include <vector>

#include "engine/canvas/CanvasText.h"

namespace Tessaro::TrevikGame {

class TextFixer {
 public:
  static TextFixer* getInstance();
  static void delInstance();

  void FixText(engine::CanvasText& widget);

  // Scratch state of the last call.
  int startIndex = 0;
  int endIndex = 0;
  int length = 0;
  std::string EnterText;
  std::vector<std::string> FixedText = std::vector<std::string>(30);
  std::vector<std::string> Holder;
  std::string TextHolder;
};

}  // namespace Tessaro::TrevikGame
