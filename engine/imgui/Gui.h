#pragma once
// A recording immediate-mode GUI. Components that ask for it (GuiPass::Add) draw once per
// frame, after LateUpdate, by calling the Gui functions from their drawer; nothing is
// rendered. Each pass records what was laid out, in call order (kind, screen rectangle,
// text, colour, font size, box), and the last complete pass stays readable until the next
// one ends. Input reaches the next pass by label and by place: a press of the button or
// toggle with a given text, a drag that starts on a window's drag strip, a scroll of a
// scroll view.
//
//   connection_ = engine::imgui::GuiPass::Add(*this, [this] { OnGUI(); });
//   void OnGUI() {
//     rect_ = Gui::Window(1, rect_, [this](int) {
//       Gui::DragWindow({0, 0, 10000, 20});
//       if (Gui::Button("Close", {.fontSize = 20}, {.height = 50})) Close();
//     }, "TOOLS");
//   }
//   Gui::Press("Close");                 // the next pass's Button("Close") returns true
//   Gui::LastPass();                     // what that pass laid out
//
// Layout: a window lays its content out top to bottom from below its title strip
// (kWindowTitle high, kWindowBorder in from the sides); a horizontal group places its
// controls left to right; a scroll view lays its content out top to bottom, moved by its
// scroll position. Controls follow one another kSpacing apart. A control is as wide as its
// option says, else as wide as its group (top to bottom) or as its text (left to right), and
// as high as its option says, else as its text lines plus kPadding above and below. Text is
// measured with the UI toolkit's text metrics. Coordinates are screen pixels, y down.
// Calls outside a pass draw nothing: a button or toggle there is not pressed.
// Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Types.h"

namespace engine::imgui {

using Color = ui::Color;

namespace colors {
inline constexpr Color White{255, 255, 255};
inline constexpr Color Gray{128, 128, 128};
inline constexpr Color Yellow{255, 235, 4};
inline constexpr Color Red{255, 0, 0};
}  // namespace colors

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

// How a control's text looks. A font size of 0 is kDefaultFontSize.
struct Style {
  int fontSize = 0;
  Color color = colors::White;
  bool box = false;  // drawn on a box background
};

// A control's size; a negative value leaves it to the layout.
struct Options {
  float width = -1;
  float height = -1;
};

enum class Kind { Window, Label, Button, Toggle, ScrollView };

// One recorded control.
struct Item {
  Kind kind = Kind::Label;
  Rect rect;
  std::string text;  // a window's title
  Color color = colors::White;
  int fontSize = 0;
  bool box = false;
  bool on = false;   // a toggle's state as the pass returned it
  int window = -1;   // the id of the window it lies in, -1 outside any
};

class Gui {
 public:
  static constexpr int kDefaultFontSize = 14;
  static constexpr float kPadding = 4;
  static constexpr float kSpacing = 4;
  static constexpr float kWindowTitle = 20;
  static constexpr float kWindowBorder = 6;

  // --- Controls, inside a pass.

  // A window with `title` at `rect` whose content `body` draws (given `id`). Returns the
  // rectangle to keep for the next pass: `rect`, moved by a drag on its drag strip.
  static Rect Window(int id, const Rect& rect, const std::function<void(int id)>& body, std::string_view title);
  // Inside a window: `strip` (window coordinates, cut to the window) takes drags that start
  // on it and moves the window by them.
  static void DragWindow(const Rect& strip);

  // A label at a fixed screen rectangle (outside any layout).
  static void Label(const Rect& rect, std::string_view text, const Style& style = {});
  static void Label(std::string_view text, const Style& style = {}, const Options& options = {});
  // True in the pass that a press of its text reached.
  static bool Button(std::string_view text, const Style& style = {}, const Options& options = {});
  // `on`, turned over in the pass that a press of its text reached.
  static bool Toggle(bool on, std::string_view text, const Style& style = {}, const Options& options = {});

  static void BeginHorizontal(const Options& options = {});
  static void EndHorizontal();
  // A view of `options` size (its group's width and its content's height when left open)
  // whose content is moved by the returned position: `position`, moved by a scroll of this
  // view (never below 0).
  static glm::vec2 BeginScrollView(glm::vec2 position, const Style& style = {}, const Options& options = {});
  static void EndScrollView();

  // The screen size (engine settings).
  static float ScreenWidth();
  static float ScreenHeight();

  // --- Input for the next pass (tests, a touch layer). Input the pass does not take is
  // dropped at its end.

  // Presses the first button or toggle with exactly this text.
  static void Press(std::string text);
  // A drag starting at screen point `at`, by `delta`, offered to window `id`'s drag strip.
  static void Drag(int windowId, glm::vec2 at, glm::vec2 delta);
  // Scrolls the scroll view that is `viewIndex`-th (from 0) in the pass's order.
  static void Scroll(int viewIndex, glm::vec2 delta);

  // --- What the last complete pass laid out.
  static const std::vector<Item>& LastPass();
  // The first item of the last pass with exactly this text (and kind); null when none.
  static const Item* Find(std::string_view text, std::optional<Kind> kind = std::nullopt);
  // The presses that the last pass found no control for.
  static const std::vector<std::string>& UnmatchedPresses();

  // Drops the recordings and the pending input (tests).
  static void Reset();

 private:
  friend class GuiPass;
  static void BeginPass();
  static void EndPass();
};

// The per-frame pass: every drawer added runs in it, in the order added, while its owner is
// active and enabled.
class GuiPass {
 public:
  // Runs `draw` in each pass from now on; dropping the connection (or the owner's end)
  // stops it.
  [[nodiscard]] static Connection Add(Component& owner, std::function<void()> draw);
  // One pass now. The player loop runs one after LateUpdate in every frame.
  static void Run();
};

}  // namespace engine::imgui
