#pragma once
// Scene components that localise their node: UILangComp shows the text of a UI text id on
// the node's text widget or input field, in the language font, re-reads it on every language
// change ("notify_change_lang") and mirrors left alignments for Arabic; ARSpecial mirrors its
// node and a list of nodes horizontally when the language is Arabic at its creation.
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasTextInput.h"
#include "engine/core/Component.h"
#include "ludo/toolkit/Boxed.h"

namespace Tessaro::TrevikGame {

class UILangComp : public engine::Component {
 public:
  std::string uiID;
  engine::Ref<engine::CanvasText> labComp;
  engine::Ref<engine::CanvasTextInput> editComp;
  bool m_isConvert = false;

  // The text of uiid (none: of uiID) in the current language; ignored (logged) while a text set
  // through LangTool is being converted. An empty text leaves the widget as it is.
  void setText(const std::optional<std::string>& uiid = std::nullopt);
  void setConvert(bool convert) { m_isConvert = convert; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void prepare();
  void onChangeLang(const Boxed&) { setText(); }
};

// The picture of the current language on the node's image: "Texture/lang/" + language + "/"
// + `uiID` from the common content, loaded at creation and on every "notify_change_lang". The
// picture is cleared before each load, so a missing one leaves the image empty.
class UILangImgComp : public engine::Component {
 public:
  std::string uiID;
  // Absent or empty becomes the empty text; used at the next load.
  void setUIID(const std::optional<std::string>& id) { uiID = id.value_or(""); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void load();
  void onChangeLang(const Boxed&) { load(); }
};

// The same from the game bundle of the bundle language manager, "... + `uiID` + ".png"", on
// "notify_change_bundle_lang".
class BDLangImgComp : public engine::Component {
 public:
  std::string uiID;
  void setUIID(const std::optional<std::string>& id) { uiID = id.value_or(""); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void load();
  void onChangeLang(const Boxed&) { load(); }
};

enum class IsFatherType : std::int32_t { Yes = 1, No = 2 };

class ARSpecial : public engine::Component {
 public:
  IsFatherType isFatherType = IsFatherType::No;
  std::vector<engine::Ref<engine::GameObject>> specialNode;

  void Awake() override;
};

}  // namespace Tessaro::TrevikGame
