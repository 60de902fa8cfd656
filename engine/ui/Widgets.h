#pragma once
// The typed kinds: text fields (plain, rich, input), buttons, loaders, graphs, images and
// progress bars, and the holder that shows an engine object inside a graph.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Component.h"
#include "engine/ui/Design.h"
#include "engine/ui/TextMetrics.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

struct TextFormat {
  std::string font;
  float size = 12;
  Color color = Color::Black();
  float lineSpacing = 3;
  float letterSpacing = 0;
  bool bold = false, italic = false, underline = false;
  bool operator==(const TextFormat&) const = default;
};

// A text field. Its size follows the text by its auto-size mode; textWidth and textHeight
// are the laid-out text's size.
class TextField : public Node {
 public:
  TextField();
  Kind kind() const override { return Kind::Text; }

  const std::string& text() const { return text_; }
  virtual void SetText(std::string text);
  const TextFormat& textFormat() const { return format_; }
  void SetTextFormat(const TextFormat& format);
  float fontSize() const { return format_.size; }
  void SetFontSize(float size);
  const std::string& font() const { return format_.font; }
  void SetFont(std::string font);
  // The text colour.
  void SetColor(Color c) override;
  AlignType align() const { return align_; }
  void SetAlign(AlignType a);
  VertAlignType verticalAlign() const { return verticalAlign_; }
  void SetVerticalAlign(VertAlignType a);
  AutoSizeType autoSize() const { return autoSize_; }
  void SetAutoSize(AutoSizeType a);
  bool wordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  Color strokeColor() const { return strokeColor_; }
  void SetStrokeColor(Color c);
  float stroke() const { return stroke_; }
  void SetStroke(float width);

  // The laid-out text.
  float textWidth() const { return layout_.width; }
  float textHeight() const { return layout_.height; }
  const std::vector<std::string>& lines() const { return layout_.lines; }
  // The shown characters without markup.
  std::string displayText() const;
  // The text holds right-to-left characters.
  bool isRightToLeft() const;
  // With auto-size Shrink, the scale that fits the text into the field (1 when it fits).
  float shrinkScale() const { return shrinkScale_; }

  std::string Describe() const override;

 protected:
  virtual std::vector<text::Span> Spans() const;
  void Relayout();
  void OnSizeChanged() override;

  std::string text_;
  TextFormat format_;
  AlignType align_ = AlignType::Left;
  VertAlignType verticalAlign_ = VertAlignType::Top;
  AutoSizeType autoSize_ = AutoSizeType::Both;
  bool wordWrap_ = false;
  Color strokeColor_ = Color::Black();
  float stroke_ = 0;
  text::LayoutResult layout_;
  float shrinkScale_ = 1;
  bool inLayout_ = false;
};

// Text with colour, size, style and link markup.
class RichTextField : public TextField {
 public:
  Kind kind() const override { return Kind::RichText; }
  const std::vector<text::Span>& spans() const { return spans_; }
  std::vector<text::Link> links() const { return text::LinksOf(spans_); }
  void SetText(std::string text) override;
  // A link was clicked; EventContext::data holds its target.
  EventListener& onClickLink() { return Listener(EventType::ClickLink); }

 protected:
  std::vector<text::Span> Spans() const override { return spans_; }

 private:
  std::vector<text::Span> spans_;
};

// Text the user types.
class InputTextField : public TextField {
 public:
  InputTextField();
  Kind kind() const override { return Kind::InputText; }
  const std::string& promptText() const { return prompt_; }
  void SetPromptText(std::string prompt) { prompt_ = std::move(prompt); }
  int maxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n; }
  bool password() const { return password_; }
  void SetPassword(bool v) { password_ = v; }
  bool editable() const { return editable_; }
  void SetEditable(bool v) { editable_ = v; }
  EventListener& onChanged() { return Listener(EventType::Changed); }
  EventListener& onSubmit() { return Listener(EventType::Submit); }

 private:
  std::string prompt_;
  int maxLength_ = 0;
  bool password_ = false;
  bool editable_ = true;
};

// A component with a title, an icon, a selected state and a click behaviour. Its design may
// hold a text child "title", a loader child "icon" and a controller "button" whose pages
// follow the state ("up", "down", ...).
class Button : public Component {
 public:
  Kind kind() const override { return Kind::Button; }

  const std::string& title() const { return title_; }
  void SetTitle(std::string title);
  const std::string& icon() const { return icon_; }
  void SetIcon(std::string url);
  Color titleColor() const;
  void SetTitleColor(Color c);
  float titleFontSize() const;
  void SetTitleFontSize(float size);
  bool selected() const { return selected_; }
  void SetSelected(bool v);
  ButtonMode mode() const { return mode_; }
  void SetMode(ButtonMode m) { mode_ = m; }
  // A check button toggles, a radio button selects, on each click (default on).
  bool changeStateOnClick() const { return changeStateOnClick_; }
  void SetChangeStateOnClick(bool v) { changeStateOnClick_ = v; }
  // Raised when a click changed the selected state.
  EventListener& onChanged() { return Listener(EventType::Changed); }

  Ptr<TextField> titleObject() const { return titleObject_.lock(); }

  void ConstructFromDesign(const ItemDesign& design) override;
  std::string Describe() const override;

  // Called by the input before the click handlers run.
  void HandleClick();

 private:
  void ApplyState();
  std::string title_;
  std::string icon_;
  bool selected_ = false;
  ButtonMode mode_ = ButtonMode::Common;
  bool changeStateOnClick_ = true;
  std::weak_ptr<TextField> titleObject_;
  std::weak_ptr<Node> iconObject_;
  Controller* buttonController_ = nullptr;
};

// Shows an image by address: a "ui://" address of a package image, or an external address
// that LoadExternal handles: a web address ("http://" or "https://", in any case) through the
// web-picture resolver, any other through the built-in image lookup. Games may replace the
// external loading by registering their own loader class (ObjectFactory::SetLoaderClass).
class Loader : public Node {
 public:
  Kind kind() const override { return Kind::Loader; }

  const std::string& url() const { return url_; }
  // Loads the address: a package item at once, anything else through LoadExternal. The
  // same address again does nothing; an empty one clears the loader.
  void SetUrl(std::string url);
  TexturePtr texture() const { return texture_; }
  // Shows a texture directly (the address is cleared).
  void SetTexture(TexturePtr texture);
  // The package item shown, when the address named one.
  const std::string& itemUrl() const { return itemUrl_; }
  bool loading() const { return loading_; }
  bool loadFailed() const { return failed_; }
  bool autoSize() const { return autoSize_; }
  void SetAutoSize(bool v) { autoSize_ = v; }
  bool showErrorSign() const { return showErrorSign_; }
  void SetShowErrorSign(bool v) { showErrorSign_ = v; }

  // The built-in image lookup used by the default external loading ("a path of an image in
  // the app"); none by default, which makes such loads fail.
  using ImageResolver = std::function<TexturePtr(const std::string& path)>;
  static void SetBuiltInImageResolver(ImageResolver resolver);

  // The one way to show a web picture, installed at start-up: it gets the address and an
  // answer to call once, at once or in a later frame, with the picture or none (the load
  // failed). An answer for an address the loader no longer shows, or for a loader that has
  // gone, is dropped. Without a resolver a web address fails at once. Main thread only.
  using WebPictureAnswer = std::function<void(TexturePtr texture)>;
  using WebPictureResolver = std::function<void(const std::string& url, WebPictureAnswer answer)>;
  static void SetWebPictureResolver(WebPictureResolver resolver);
  static bool IsWebAddress(std::string_view url);

  void Dispose() override;
  std::string Describe() const override;

 protected:
  // Loads an address that is not a package item. The default asks the web-picture resolver
  // for a web address and the built-in image resolver for any other.
  virtual void LoadExternal();
  // Lets go of a texture that LoadExternal brought; the default does nothing.
  virtual void FreeExternal(const TexturePtr& texture);
  void OnExternalLoadSuccess(TexturePtr texture);
  void OnExternalLoadFailed();
  void ClearContent();

  std::string url_;

 private:
  TexturePtr texture_;
  std::string itemUrl_;
  bool external_ = false;
  bool loading_ = false;
  bool failed_ = false;
  bool autoSize_ = false;
  bool showErrorSign_ = true;
};

// Shows an engine object (a 3D model) inside a graph.
class ObjectWrapper {
 public:
  ObjectWrapper() = default;
  explicit ObjectWrapper(GameObject* target) { SetTarget(target); }
  GameObject* target() const { return target_.get(); }
  void SetTarget(GameObject* target);
  // Raised when the target changes.
  int version() const { return version_; }

 private:
  Ref<GameObject> target_;
  int version_ = 0;
};

class Graph : public Node {
 public:
  enum class Shape { None, Rect, Polyline };
  Kind kind() const override { return Kind::Graph; }

  void DrawRect(float width, float height, float lineSize, Color lineColor, Color fillColor);
  void DrawPolyline(std::vector<glm::vec2> points, float lineSize, Color lineColor);
  void Clear();
  Shape shape() const { return shape_; }
  float lineSize() const { return lineSize_; }
  Color lineColor() const { return lineColor_; }
  Color fillColor() const { return fillColor_; }
  const std::vector<glm::vec2>& points() const { return points_; }

  // The holder of an engine object shown inside the graph.
  void SetNativeObject(std::shared_ptr<ObjectWrapper> wrapper);
  std::shared_ptr<ObjectWrapper> nativeObject() const { return wrapper_; }

  std::string Describe() const override;

 private:
  Shape shape_ = Shape::None;
  float lineSize_ = 0;
  Color lineColor_ = Color::Black();
  Color fillColor_ = Color::White();
  std::vector<glm::vec2> points_;
  std::shared_ptr<ObjectWrapper> wrapper_;
};

class Image : public Node {
 public:
  Kind kind() const override { return Kind::Image; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m);
  // 0 to 1.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool v);
  // The package image shown ("ui://" address), empty when none.
  const std::string& source() const { return source_; }
  void SetSource(std::string url) { source_ = std::move(url); }
  // A texture shown directly; setting one gives the image the texture's size (its natural
  // size), none leaves the size as it is.
  const TexturePtr& texture() const { return texture_; }
  void SetTexture(TexturePtr texture);
  // The scale-9 grid: the centre rectangle (x, y, width, height) in the texture's pixels;
  // the corners keep their size when the image is resized.
  const std::optional<glm::vec4>& scale9Grid() const { return scale9Grid_; }
  void SetScale9Grid(std::optional<glm::vec4> grid);
  std::string Describe() const override;

 private:
  TexturePtr texture_;
  std::optional<glm::vec4> scale9Grid_;
  FillMethod fillMethod_ = FillMethod::None;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  std::string source_;
};

// A bar from min to max. A child "bar" (any kind) is sized to the share of the value; a text
// child "title" shows the percentage.
class ProgressBar : public Component {
 public:
  Kind kind() const override { return Kind::ProgressBar; }
  double value() const { return value_; }
  void SetValue(double v);
  double max() const { return max_; }
  void SetMax(double v);
  double min() const { return min_; }
  void SetMin(double v);
  // (value - min) / (max - min), clamped to 0..1.
  double percent() const;
  void ConstructFromDesign(const ItemDesign& design) override;
  std::string Describe() const override;

 private:
  void Update();
  double value_ = 0, max_ = 100, min_ = 0;
  std::weak_ptr<Node> bar_;
  float barFullWidth_ = -1;
  std::weak_ptr<TextField> title_;
};

}  // namespace engine::ui
