/*
 * Lays out and records immediate-mode controls, and feeds queued input back to them, through one
 * process-wide State. GuiPass::Run brackets the drawers with BeginPass and EndPass; in between, a
 * laid-out control gets its rectangle from Place, is appended by Record and, if it can be pressed,
 * asks TakePress. Windows, rows and scroll views push a Group that steers Place, and End calls
 * must mirror Begin calls, innermost first. EndPass publishes the recording as the last pass and
 * drops the input that no control took. State has no locking, so all of this belongs on one
 * thread.
 */
#include "engine/imgui/Gui.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/ui/TextMetrics.h"

namespace engine::imgui {
namespace {

// One layout group: a window's content, a horizontal row or a scroll view's content.
struct Group {
  bool horizontal = false;
  float x = 0, y = 0;  // where its first control goes
  float width = 0;     // the width its controls may take (top to bottom)
  // Grows by a control's size plus kSpacing, so it ends one spacing past the last control; the End
  // calls subtract that.
  float cursor = 0;    // along its direction, from its start
  float extent = 0;    // across it: the largest control
  // A horizontal row or a scroll view: its placement in the parent and its sizes.
  Rect rect;
  Options options;
  // An index, not a pointer, because recording may reallocate as content is added. It stays -1 for
  // rows and windows, which is how EndScrollView tells a scroll view apart.
  int item = -1;       // a scroll view's record
};

struct PendingDrag {
  int window;
  glm::vec2 at;
  glm::vec2 delta;
};

struct State {
  bool inPass = false;
  // Built during a pass and moved to last at its end, so readers of last do not see a
  // half-finished pass.
  std::vector<Item> recording;
  std::vector<Item> last;
  std::vector<Group> groups;
  // Doubles as the test for being in a window: DragWindow returns when it is negative, so a window
  // with a negative id takes no drags.
  int window = -1;
  Rect windowRect;
  glm::vec2 windowMove{0};
  int scrollViews = 0;

  std::vector<std::string> presses;
  std::vector<PendingDrag> drags;
  std::vector<std::pair<int, glm::vec2>> scrolls;
  std::vector<std::string> unmatched;

  Event<> drawers;
};

State& s() {
  static State state;
  return state;
}

int FontSize(const Style& style) { return style.fontSize > 0 ? style.fontSize : Gui::kDefaultFontSize; }

// The text height is raised to at least the font size, so a control of size 14 is never less than
// 14 + 2 * 4 = 22 pixels high by its text.
glm::vec2 TextSize(std::string_view text, int fontSize) {
  ui::text::LayoutInput input;
  ui::text::Span span;
  span.text = std::string(text);
  span.size = static_cast<float>(fontSize);
  input.spans.push_back(std::move(span));
  const ui::text::LayoutResult laid = ui::text::Layout(input);
  const float height = std::max(laid.height, static_cast<float>(fontSize));
  return {laid.width + 2 * Gui::kPadding, height + 2 * Gui::kPadding};
}

// The next place of a control of this size in the innermost group (the screen origin
// outside any group).
Rect Place(glm::vec2 textSize, const Options& options) {
  State& st = s();
  if (st.groups.empty()) {
    // Nothing advances here, so controls placed outside any group all start at the origin.
    return {0, 0, options.width >= 0 ? options.width : textSize.x, options.height >= 0 ? options.height : textSize.y};
  }
  Group& g = st.groups.back();
  Rect r;
  r.height = options.height >= 0 ? options.height : textSize.y;
  if (g.horizontal) {
    r.width = options.width >= 0 ? options.width : textSize.x;
    r.x = g.x + g.cursor;
    r.y = g.y;
    // In a row starting at x 16, a control 28 wide moves the cursor to 32, so the next one starts
    // at 48.
    g.cursor += r.width + Gui::kSpacing;
    g.extent = std::max(g.extent, r.height);
  } else {
    r.width = options.width >= 0 ? options.width : g.width;
    r.x = g.x;
    r.y = g.y + g.cursor;
    g.cursor += r.height + Gui::kSpacing;
    g.extent = std::max(g.extent, r.width);
  }
  return r;
}

// The start of a nested group, before its size is known.
glm::vec2 NextOrigin() {
  State& st = s();
  if (st.groups.empty()) return {0, 0};
  const Group& g = st.groups.back();
  return g.horizontal ? glm::vec2(g.x + g.cursor, g.y) : glm::vec2(g.x, g.y + g.cursor);
}

// The width a nested group may take.
float AvailableWidth() {
  State& st = s();
  if (st.groups.empty()) return Gui::ScreenWidth();
  const Group& g = st.groups.back();
  return g.horizontal ? std::max(0.0f, g.width - g.cursor) : g.width;
}

// The returned reference is good only until the next Record, which may reallocate the vector.
Item& Record(Kind kind, const Rect& rect, std::string_view text, const Style& style) {
  State& st = s();
  Item item;
  item.kind = kind;
  item.rect = rect;
  item.text = std::string(text);
  item.color = style.color;
  item.fontSize = FontSize(style);
  item.box = style.box;
  item.window = st.window;
  st.recording.push_back(std::move(item));
  return st.recording.back();
}

// Erasing one entry uses a press up: with "Go" queued twice, the first two "Go" controls get one
// each.
bool TakePress(std::string_view text) {
  auto& presses = s().presses;
  const auto it = std::find(presses.begin(), presses.end(), text);
  if (it == presses.end()) return false;
  presses.erase(it);
  return true;
}

void EnsureDriven() {
  // A second hook would run a second pass in the same frame, replacing the recording with one that
  // saw no input.
  static bool connected = false;
  if (connected) return;
  connected = true;
  PlayerLoop::stage(PlayerLoop::Stage::AfterLateUpdate).Connect([] { GuiPass::Run(); }).Release();
}

}  // namespace

Rect Gui::Window(int id, const Rect& rect, const std::function<void(int id)>& body, std::string_view title) {
  State& st = s();
  if (!st.inPass) return rect;
  // st.window still holds the outer id here, so the window's own record is given its id by hand.
  Record(Kind::Window, rect, title, {}).window = id;
  const int outerWindow = st.window;
  const Rect outerRect = st.windowRect;
  const glm::vec2 outerMove = st.windowMove;
  // With the outer groups set aside, the body cannot place into them or close them, and groups it
  // leaves open vanish when they are restored.
  auto outerGroups = std::move(st.groups);
  st.groups.clear();
  st.window = id;
  st.windowRect = rect;
  st.windowMove = glm::vec2(0);
  Group content;
  content.x = rect.x + kWindowBorder;
  content.y = rect.y + kWindowTitle;
  content.width = std::max(0.0f, rect.width - 2 * kWindowBorder);
  st.groups.push_back(content);
  if (body) body(id);
  // A drag shows only in the returned rectangle; this pass's record and content keep the old one.
  // A caller that does not store the result loses the move.
  Rect moved = rect;
  moved.x += st.windowMove.x;
  moved.y += st.windowMove.y;
  st.groups = std::move(outerGroups);
  st.window = outerWindow;
  st.windowRect = outerRect;
  st.windowMove = outerMove;
  return moved;
}

void Gui::DragWindow(const Rect& strip) {
  State& st = s();
  if (!st.inPass || st.window < 0) return;
  const Rect& w = st.windowRect;
  Rect area{w.x + strip.x, w.y + strip.y, strip.width, strip.height};
  // Cuts the right end to the window: a strip 10000 wide in a window 100 wide, both starting at
  // its left edge, takes drags on 100 pixels.
  area.width = std::max(0.0f, std::min(area.x + area.width, w.x + w.width) - area.x);
  area.height = std::max(0.0f, std::min(area.y + area.height, w.y + w.height) - area.y);
  auto& drags = st.drags;
  for (auto it = drags.begin(); it != drags.end(); ++it) {
    if (it->window == st.window && area.Contains(it->at)) {
      // One call takes one drag. Another drag on the strip needs a further DragWindow call in the
      // same pass, or EndPass drops it.
      st.windowMove += it->delta;
      drags.erase(it);
      return;
    }
  }
}

void Gui::Label(const Rect& rect, std::string_view text, const Style& style) {
  if (!s().inPass) return;
  Record(Kind::Label, rect, text, style);
}

void Gui::Label(std::string_view text, const Style& style, const Options& options) {
  if (!s().inPass) return;
  Record(Kind::Label, Place(TextSize(text, FontSize(style)), options), text, style);
}

bool Gui::Button(std::string_view text, const Style& style, const Options& options) {
  if (!s().inPass) return false;
  Record(Kind::Button, Place(TextSize(text, FontSize(style)), options), text, style);
  return TakePress(text);
}

bool Gui::Toggle(bool on, std::string_view text, const Style& style, const Options& options) {
  if (!s().inPass) return on;
  Item& item = Record(Kind::Toggle, Place(TextSize(text, FontSize(style)), options), text, style);
  if (TakePress(text)) on = !on;
  // No Record has run since item was returned, so the reference still holds.
  item.on = on;
  return on;
}

void Gui::BeginHorizontal(const Options& options) {
  State& st = s();
  if (!st.inPass) return;
  Group row;
  row.horizontal = true;
  const glm::vec2 origin = NextOrigin();
  row.x = origin.x;
  row.y = origin.y;
  row.width = options.width >= 0 ? options.width : AvailableWidth();
  row.options = options;
  st.groups.push_back(row);
}

void Gui::EndHorizontal() {
  State& st = s();
  if (!st.inPass || st.groups.size() < 2 || !st.groups.back().horizontal) return;
  const Group row = st.groups.back();
  st.groups.pop_back();
  // Takes off the spacing after the last control: widths 28 and 36 leave the cursor at 72 and give
  // 68. An empty row gets 0.
  const float width = row.options.width >= 0 ? row.options.width : std::max(0.0f, row.cursor - kSpacing);
  (void)Place({width, row.extent}, {width, row.options.height});
}

glm::vec2 Gui::BeginScrollView(glm::vec2 position, const Style& style, const Options& options) {
  State& st = s();
  if (!st.inPass) return position;
  // Counts views across the whole pass, so a view added earlier shifts the index that Scroll needs
  // for the later ones.
  const int index = st.scrollViews++;
  for (auto it = st.scrolls.begin(); it != st.scrolls.end(); ++it) {
    if (it->first == index) {
      // Clamped after adding: (0, 25) scrolled by (-5, -40) gives (0, 0).
      position = glm::max(position + it->second, glm::vec2(0));
      st.scrolls.erase(it);
      break;
    }
  }
  const glm::vec2 origin = NextOrigin();
  Group view;
  view.rect = {origin.x, origin.y, options.width >= 0 ? options.width : AvailableWidth(), options.height};
  view.options = options;
  view.x = origin.x - position.x;
  view.y = origin.y - position.y;
  view.width = view.rect.width;
  view.item = static_cast<int>(st.recording.size());
  // Recorded ahead of its content to keep call order. With the height left open, the rectangle is
  // provisional until EndScrollView overwrites it.
  Record(Kind::ScrollView, view.rect, {}, style);
  st.groups.push_back(view);
  return position;
}

void Gui::EndScrollView() {
  State& st = s();
  if (!st.inPass || st.groups.size() < 2 || st.groups.back().item < 0) return;
  const Group view = st.groups.back();
  st.groups.pop_back();
  const float height = view.options.height >= 0 ? view.options.height : std::max(0.0f, view.cursor - kSpacing);
  // The parent's cursor moves only now that the height is known. Both sizes are passed as options
  // too, so Place keeps them whichever way the parent runs.
  const Rect placed = Place({view.rect.width, height}, {view.rect.width, height});
  st.recording[static_cast<std::size_t>(view.item)].rect = placed;
}

float Gui::ScreenWidth() { return static_cast<float>(Settings::screen().width); }
float Gui::ScreenHeight() { return static_cast<float>(Settings::screen().height); }

void Gui::Press(std::string text) { s().presses.push_back(std::move(text)); }
void Gui::Drag(int windowId, glm::vec2 at, glm::vec2 delta) { s().drags.push_back({windowId, at, delta}); }
void Gui::Scroll(int viewIndex, glm::vec2 delta) { s().scrolls.emplace_back(viewIndex, delta); }

const std::vector<Item>& Gui::LastPass() { return s().last; }

// The pointer leads into last, so it must not be kept past the next completed pass or Reset.
const Item* Gui::Find(std::string_view text, std::optional<Kind> kind) {
  for (const Item& item : s().last) {
    if (item.text == text && (!kind || item.kind == *kind)) return &item;
  }
  return nullptr;
}

const std::vector<std::string>& Gui::UnmatchedPresses() { return s().unmatched; }

// Drawers stay connected through this; they end with their connection or owner.
void Gui::Reset() {
  State& st = s();
  st.recording.clear();
  st.last.clear();
  st.groups.clear();
  st.presses.clear();
  st.drags.clear();
  st.scrolls.clear();
  st.unmatched.clear();
  st.window = -1;
  st.scrollViews = 0;
}

void Gui::BeginPass() {
  State& st = s();
  st.inPass = true;
  st.recording.clear();
  st.groups.clear();
  st.window = -1;
  st.scrollViews = 0;
}

void Gui::EndPass() {
  State& st = s();
  st.inPass = false;
  st.groups.clear();
  st.window = -1;
  st.last = std::move(st.recording);
  st.recording.clear();
  // Whatever TakePress did not erase is by definition unmatched.
  st.unmatched = std::move(st.presses);
  st.presses.clear();
  st.drags.clear();
  st.scrolls.clear();
}

Connection GuiPass::Add(Component& owner, std::function<void()> draw) {
  EnsureDriven();
  return s().drawers.Connect([ref = Ref<Component>(&owner), draw = std::move(draw)] {
    if (!ref || !ref->isActiveAndEnabled() || !draw) return;
    // Each drawer starts outside any window or group, whatever the one before left open.
    s().groups.clear();
    s().window = -1;
    draw();
  });
}

void GuiPass::Run() {
  // A nested BeginPass would wipe the recording in progress.
  if (s().inPass) return;  // a drawer that asked for a pass inside one
  Gui::BeginPass();
  s().drawers.Raise();
  Gui::EndPass();
}

}  // namespace engine::imgui
