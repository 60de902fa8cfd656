/*
 * Implements the typed widgets: setters store state and, where it shows elsewhere, update sizes or
 * child objects at once. Text changes run through Relayout, which measures the text and may resize
 * the field. Button and ProgressBar look up named children when built from a design, then push
 * state into them through weak references. Loader turns an address into a texture, either at once
 * or when a resolver answers later. The resolvers are shared across loaders rather than held per
 * object.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Package.h"

namespace engine::ui {
namespace {
// The static is built on first use, so a resolver can be installed at any point of start-up. Until
// then it is empty, which LoadExternal tests for.
Loader::ImageResolver& BuiltInResolver() {
  static Loader::ImageResolver r;
  return r;
}
Loader::WebPictureResolver& WebResolver() {
  static Loader::WebPictureResolver r;
  return r;
}
std::string Quote(const std::string& s) { return "\"" + s + "\""; }
// %g keeps six significant digits and drops trailing zeros, so 50.0 prints as "50" and 0.25 as
// "0.25".
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace

// ----- TextField

TextField::TextField() { format_.color = Color::Black(); }

void TextField::SetText(std::string text) {
  if (isDisposed()) return;
  text_ = std::move(text);
  Relayout();
}

void TextField::SetTextFormat(const TextFormat& format) {
  if (isDisposed()) return;
  format_ = format;
  // The colour is written twice: color() users read the inherited copy, while Spans takes
  // format_.color.
  color_ = format.color;
  Relayout();
}

void TextField::SetFontSize(float size) {
  if (isDisposed()) return;
  format_.size = size;
  Relayout();
}

void TextField::SetFont(std::string font) {
  if (isDisposed()) return;
  format_.font = std::move(font);
  Relayout();
}

void TextField::SetColor(Color c) {
  if (isDisposed()) return;
  color_ = c;
  format_.color = c;
  Relayout();
}

// Alignment is not among the inputs Relayout passes to the layout, so storing it is enough. The
// same holds for the stroke setters.
void TextField::SetAlign(AlignType a) {
  if (isDisposed()) return;
  align_ = a;
}

void TextField::SetVerticalAlign(VertAlignType a) {
  if (isDisposed()) return;
  verticalAlign_ = a;
}

void TextField::SetAutoSize(AutoSizeType a) {
  if (isDisposed()) return;
  autoSize_ = a;
  Relayout();
}

void TextField::SetWordWrap(bool v) {
  if (isDisposed()) return;
  wordWrap_ = v;
  Relayout();
}

void TextField::SetStrokeColor(Color c) {
  if (isDisposed()) return;
  strokeColor_ = c;
}

void TextField::SetStroke(float width) {
  if (isDisposed()) return;
  stroke_ = width;
}

// The plain text becomes one span in the field's format. RichTextField overrides this with its
// parsed spans, which is how Relayout and displayText serve both classes.
std::vector<text::Span> TextField::Spans() const {
  if (text_.empty()) return {};
  text::Span s;
  s.text = text_;
  s.color = format_.color;
  s.size = format_.size;
  s.bold = format_.bold;
  s.italic = format_.italic;
  s.underline = format_.underline;
  return {s};
}

std::string TextField::displayText() const {
  std::string out;
  for (auto& s : Spans()) out += s.text;
  return out;
}

bool TextField::isRightToLeft() const { return text::ContainsRightToLeft(displayText()); }

// Measures the spans, then applies the auto-size mode. inLayout_ stays set across SetSize so that
// a resulting OnSizeChanged does not start another layout from inside this one.
void TextField::Relayout() {
  if (inLayout_) return;
  inLayout_ = true;
  text::LayoutInput in;
  in.spans = Spans();
  in.font = format_.font;
  in.letterSpacing = format_.letterSpacing;
  in.lineSpacing = format_.lineSpacing;
  // In Both mode the width is itself a result of the layout, so it cannot limit the lines; word
  // wrap has no effect there.
  in.wrap = wordWrap_ && autoSize_ != AutoSizeType::Both;
  in.maxWidth = width();
  layout_ = text::Layout(in);
  shrinkScale_ = 1;
  switch (autoSize_) {
    case AutoSizeType::Both: SetSize(layout_.width, layout_.height); break;
    case AutoSizeType::Height: SetSize(width(), layout_.height); break;
    case AutoSizeType::Shrink:
      // The smaller of the two ratios wins, so the text fits both ways: a 200 x 25 text in a 100 x
      // 20 field gives 0.5 and 0.8, hence 0.5. Text that already fits keeps 1.
      if (layout_.width > width() && layout_.width > 0) shrinkScale_ = width() / layout_.width;
      if (layout_.height > height() && layout_.height > 0) {
        shrinkScale_ = std::min(shrinkScale_, height() / layout_.height);
      }
      break;
    case AutoSizeType::None: break;
  }
  inLayout_ = false;
}

void TextField::OnSizeChanged() {
  // In Both mode the text alone decides the size, so a resize calls for no new layout. The other
  // modes use the field's width, and Shrink its height too.
  if (!inLayout_ && autoSize_ != AutoSizeType::Both) Relayout();
}

std::string TextField::Describe() const {
  return Node::Describe() + " text=" + Quote(displayText());
}

void RichTextField::SetText(std::string text) {
  if (isDisposed()) return;
  text_ = std::move(text);
  // The spans must be rebuilt before Relayout, which reads them through the Spans override. text_
  // keeps the markup as given.
  spans_ = text::ParseRich(text_, format_.color, format_.size);
  Relayout();
}

// With None the field keeps its size whatever text it holds; the inherited default, Both, would
// resize it to the text.
InputTextField::InputTextField() { autoSize_ = AutoSizeType::None; }

// ----- Button

void Button::SetTitle(std::string title) {
  if (isDisposed()) return;
  title_ = std::move(title);
  // title_ is stored even without a title child, so title() still returns it.
  if (auto t = titleObject_.lock()) t->SetText(title_);
}

void Button::SetIcon(std::string url) {
  if (isDisposed()) return;
  icon_ = std::move(url);
  if (auto i = iconObject_.lock()) {
    if (auto* l = i->TryAs<Loader>()) l->SetUrl(icon_);
  }
}

// Title colour and font size live only in the title child. Without one the getters return black
// and 0, and the setters do nothing.
Color Button::titleColor() const {
  auto t = titleObject_.lock();
  return t ? t->color() : Color::Black();
}

void Button::SetTitleColor(Color c) {
  if (isDisposed()) return;
  if (auto t = titleObject_.lock()) t->SetColor(c);
}

float Button::titleFontSize() const {
  auto t = titleObject_.lock();
  return t ? t->fontSize() : 0;
}

void Button::SetTitleFontSize(float size) {
  if (isDisposed()) return;
  if (auto t = titleObject_.lock()) t->SetFontSize(size);
}

void Button::SetSelected(bool v) {
  if (isDisposed()) return;
  selected_ = v;
  ApplyState();
}

// Looks for the page named after the state and otherwise falls back to index 1 for selected, 0 for
// not. If the controller has too few pages for that index, its current page stays.
void Button::ApplyState() {
  if (!buttonController_) return;
  const char* page = selected_ ? "down" : "up";
  int i = buttonController_->PageIndex(page);
  if (i < 0) i = selected_ ? 1 : 0;
  if (i < buttonController_->pageCount()) buttonController_->SetSelectedIndex(i);
}

// A radio button only switches on, so clicking a selected one changes and emits nothing. Listeners
// run after SetSelected and read the new state; SetSelected called from code emits no Changed.
void Button::HandleClick() {
  if (isDisposed() || !changeStateOnClick_) return;
  if (mode_ == ButtonMode::Check) {
    SetSelected(!selected_);
    Emit(EventType::Changed);
  } else if (mode_ == ButtonMode::Radio && !selected_) {
    SetSelected(true);
    Emit(EventType::Changed);
  }
}

void Button::ConstructFromDesign(const ItemDesign& design) {
  // The base call comes first because the child and controller lookups below depend on what it
  // builds.
  Component::ConstructFromDesign(design);
  mode_ = design.buttonMode;
  if (auto t = GetChild("title")) {
    if (auto* tf = t->TryAs<TextField>()) {
      titleObject_ = std::static_pointer_cast<TextField>(t);
      // A title set earlier is kept; the child's own text is taken only when there is none.
      if (title_.empty()) title_ = tf->text();
    }
  }
  if (auto i = GetChild("icon")) iconObject_ = i;
  buttonController_ = GetController("button");
  ApplyState();
}

std::string Button::Describe() const {
  std::string s = Component::Describe() + " title=" + Quote(title_);
  if (selected_) s += " selected";
  return s;
}

// ----- Loader

void Loader::SetBuiltInImageResolver(ImageResolver resolver) { BuiltInResolver() = std::move(resolver); }

void Loader::SetWebPictureResolver(WebPictureResolver resolver) { WebResolver() = std::move(resolver); }

bool Loader::IsWebAddress(std::string_view url) {
  const auto starts = [url](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

void Loader::SetUrl(std::string url) {
  // The same address returns early even after a failed load, so a retry needs a different or empty
  // address in between.
  if (isDisposed() || url == url_) return;
  // Runs while url_ still holds the old address, so a FreeExternal override can see which one the
  // texture came from.
  ClearContent();
  url_ = std::move(url);
  if (url_.empty()) return;
  if (url_.rfind("ui://", 0) == 0) {
    auto item = Package::GetItemByUrl(url_);
    // An address that finds no item, or an item of another kind, marks the load as failed.
    if (item && item->kind == Kind::Image) {
      itemUrl_ = item->url();
      Package* package = item->atlas.empty() ? nullptr : Package::GetByName(item->packageName);
      texture_ = std::make_shared<Texture>(Texture{item->name, SaturatingCast<int>(item->width),
                                                   SaturatingCast<int>(item->height),
                                                   package ? package->GetTexture(item->atlas) : nullptr});
      if (autoSize_) SetSize(item->width, item->height);
    } else {
      failed_ = true;
    }
    return;
  }
  // Must be set before LoadExternal: a resolver may answer at once, and answers are dropped while
  // loading_ is false.
  loading_ = true;
  LoadExternal();
}

void Loader::SetTexture(TexturePtr texture) {
  if (isDisposed()) return;
  // Also resets loading_ and external_, so a pending web answer is dropped and the texture given
  // here is not later passed to FreeExternal.
  ClearContent();
  url_.clear();
  texture_ = std::move(texture);
  if (texture_ && autoSize_) SetSize(static_cast<float>(texture_->width), static_cast<float>(texture_->height));
}

void Loader::LoadExternal() {
  if (IsWebAddress(url_)) {
    // A copy keeps the callable alive if the resolver is replaced while it runs.
    const WebPictureResolver resolver = WebResolver();
    if (!resolver) {
      OnExternalLoadFailed();
      return;
    }
    std::weak_ptr<Node> weak = weak_from_this();
    resolver(url_, [weak, asked = url_](TexturePtr texture) {
      auto self = std::static_pointer_cast<Loader>(weak.lock());
      // The answer may come late. If the address went from A to B meanwhile, A's answer finds url_
      // different and is dropped; a second answer to one request finds loading_ already false.
      if (!self || self->isDisposed() || !self->loading_ || self->url_ != asked) return;
      if (texture) {
        self->OnExternalLoadSuccess(std::move(texture));
      } else {
        self->OnExternalLoadFailed();
      }
    });
    return;
  }
  TexturePtr t;
  if (auto& r = BuiltInResolver()) t = r(url_);
  if (t) {
    OnExternalLoadSuccess(std::move(t));
  } else {
    OnExternalLoadFailed();
  }
}

void Loader::FreeExternal(const TexturePtr&) {}

void Loader::OnExternalLoadSuccess(TexturePtr texture) {
  if (isDisposed()) return;
  texture_ = std::move(texture);
  // Marks the texture as one that ClearContent must hand to FreeExternal.
  external_ = true;
  loading_ = false;
  failed_ = false;
  if (texture_ && autoSize_) SetSize(static_cast<float>(texture_->width), static_cast<float>(texture_->height));
}

void Loader::OnExternalLoadFailed() {
  if (isDisposed()) return;
  loading_ = false;
  failed_ = true;
}

void Loader::ClearContent() {
  if (texture_ && external_) FreeExternal(texture_);
  texture_.reset();
  itemUrl_.clear();
  external_ = false;
  failed_ = false;
  loading_ = false;
}

void Loader::Dispose() {
  if (isDisposed()) return;
  // Content goes before Node::Dispose, so a FreeExternal override still runs on a loader that is
  // not yet disposed.
  ClearContent();
  Node::Dispose();
}

std::string Loader::Describe() const {
  std::string s = Node::Describe() + " url=" + Quote(url_);
  if (failed_) s += " failed";
  return s;
}

// ----- Graph and its holder

void ObjectWrapper::SetTarget(GameObject* target) {
  target_ = Ref<GameObject>(target);
  // Counts calls, not differences: setting the same target again raises it too, and a wrapper
  // constructed with a target starts at 1.
  ++version_;
}

void Graph::DrawRect(float width, float height, float lineSize, Color lineColor, Color fillColor) {
  if (isDisposed()) return;
  shape_ = Shape::Rect;
  lineSize_ = lineSize;
  lineColor_ = lineColor;
  fillColor_ = fillColor;
  points_.clear();
  SetSize(width, height);
}

// Unlike DrawRect, this leaves the node's size and fill colour as they were.
void Graph::DrawPolyline(std::vector<glm::vec2> points, float lineSize, Color lineColor) {
  if (isDisposed()) return;
  shape_ = Shape::Polyline;
  lineSize_ = lineSize;
  lineColor_ = lineColor;
  points_ = std::move(points);
}

void Graph::Clear() {
  if (isDisposed()) return;
  shape_ = Shape::None;
  points_.clear();
}

void Graph::SetNativeObject(std::shared_ptr<ObjectWrapper> wrapper) {
  if (isDisposed()) return;
  wrapper_ = std::move(wrapper);
}

std::string Graph::Describe() const {
  std::string s = Node::Describe();
  if (shape_ == Shape::Rect) s += " rect fill=" + fillColor_.ToHex();
  if (shape_ == Shape::Polyline) s += " polyline points=" + std::to_string(points_.size());
  if (wrapper_ && wrapper_->target()) s += " holds=" + Quote(wrapper_->target()->name());
  return s;
}

// ----- Image

void Image::SetFillMethod(FillMethod m) {
  if (isDisposed()) return;
  fillMethod_ = m;
}

void Image::SetFillAmount(float v) {
  if (isDisposed()) return;
  fillAmount_ = std::clamp(v, 0.0f, 1.0f);
}

void Image::SetFillOrigin(int origin) {
  if (isDisposed()) return;
  fillOrigin_ = origin;
}

void Image::SetFillClockwise(bool v) {
  if (isDisposed()) return;
  fillClockwise_ = v;
}

void Image::SetTexture(TexturePtr texture) {
  if (isDisposed()) return;
  texture_ = std::move(texture);
  if (texture_) SetSize(static_cast<float>(texture_->width), static_cast<float>(texture_->height), true);
}

void Image::SetScale9Grid(std::optional<glm::vec4> grid) {
  if (isDisposed()) return;
  scale9Grid_ = grid;
}

std::string Image::Describe() const {
  std::string s = Node::Describe();
  if (fillMethod_ != FillMethod::None) s += " fill=" + Num(fillAmount_);
  return s;
}

// ----- ProgressBar

void ProgressBar::SetValue(double v) {
  if (isDisposed()) return;
  // Stored unclamped; percent() limits it on reading. With max 100 a value of 150 shows as full,
  // and raising max to 200 then shows 75%.
  value_ = v;
  Update();
}

void ProgressBar::SetMax(double v) {
  if (isDisposed()) return;
  max_ = v;
  Update();
}

void ProgressBar::SetMin(double v) {
  if (isDisposed()) return;
  min_ = v;
  Update();
}

double ProgressBar::percent() const {
  // An empty or reversed range counts as 0, which also avoids dividing by zero.
  if (max_ <= min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0, 1.0);
}

void ProgressBar::ConstructFromDesign(const ItemDesign& design) {
  Component::ConstructFromDesign(design);
  if (auto b = GetChild("bar")) {
    bar_ = b;
    // Taken before the first Update shrinks the bar. Later updates scale from this width, not the
    // current one, so they do not compound: 80 wide at 0.25 gives 20, and at 1 gives 80 again.
    barFullWidth_ = b->width();
  }
  if (auto t = GetChild("title"); t && t->TryAs<TextField>()) title_ = std::static_pointer_cast<TextField>(t);
  Update();
}

void ProgressBar::Update() {
  if (auto b = bar_.lock()) b->SetWidth(static_cast<float>(barFullWidth_ * percent()));
  // lround rounds halves away from zero: 1 of 8 is 12.5 and shows as "13%".
  if (auto t = title_.lock()) t->SetText(std::to_string(static_cast<int>(std::lround(percent() * 100))) + "%");
}

std::string ProgressBar::Describe() const {
  return Component::Describe() + " value=" + Num(value_) + "/" + Num(max_);
}

}  // namespace engine::ui
