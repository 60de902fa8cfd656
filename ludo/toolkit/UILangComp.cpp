#include "ludo/toolkit/UILangComp.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {
namespace {

using Alignment = engine::CanvasTextAlignment;

Alignment Mirrored(Alignment a) {
  switch (a) {
    case Alignment::LowerLeft: return Alignment::LowerRight;
    case Alignment::MiddleLeft: return Alignment::MiddleRight;
    case Alignment::UpperLeft: return Alignment::UpperRight;
    default: return a;
  }
}

void GiveFont(engine::CanvasText* text) {
  auto font = LangManager::getInstance()->getFont();
  if (text && font) text->font = font->name;
}

}  // namespace

void UILangComp::prepare() {
  if (!labComp) {
    labComp = gameObject()->GetComponent<engine::CanvasText>();
    if (labComp) GiveFont(labComp.get());
  }
  if (!editComp) {
    editComp = gameObject()->GetComponent<engine::CanvasTextInput>();
    if (editComp) {
      GiveFont(editComp->textComponent.get());
      GiveFont(editComp->placeholder.get());
    }
  }
}

void UILangComp::setText(const std::optional<std::string>& uiid) {
  prepare();
  if (m_isConvert) {
    Logger::info("UILangComp setText isConvert true!!!");
    return;
  }
  m_isConvert = uiid.has_value();
  const std::string id = uiid.value_or(uiID);
  const std::string text = UIText::getInstance()->getText(id);
  auto show = [&] {
    if (editComp) {
      editComp->SetText(text);
    } else if (labComp) {
      labComp->text = text;
    }
  };
  if (LangManager::getInstance()->isARLang()) {
    if (!text.empty()) {
      show();
      if (!uiid && labComp) TextFixer::getInstance()->FixText(*labComp);
    }
    if (labComp) labComp->alignment = Mirrored(labComp->alignment);
  } else if (!text.empty()) {
    show();
    m_isConvert = false;
  }
  if (!uiid) m_isConvert = false;
}

void UILangComp::Awake() {
  prepare();
  setText();
  cc::director::on("notify_change_lang", cc::director::Listener::bind(this, &UILangComp::onChangeLang));
}

void UILangComp::OnDestroy() {
  cc::director::off("notify_change_lang", cc::director::Listener::bind(this, &UILangComp::onChangeLang));
  labComp = nullptr;
  editComp = nullptr;
}

void ARSpecial::Awake() {
  if (!LangManager::getInstance()->isARLang()) return;
  auto mirror = [](engine::GameObject& go) {
    glm::vec3 s = go.transform().localScale();
    s.x = -s.x;
    go.transform().SetLocalScale(s);
  };
  if (isFatherType == IsFatherType::Yes) mirror(*gameObject());
  for (auto& node : specialNode) {
    if (node) mirror(*node);
  }
}

TREVIK_REGISTER_COMPONENT(UILangComp, "Tessaro.TrevikGame.UILangComp", .Field("uiID", &UILangComp::uiID));
TREVIK_REGISTER_COMPONENT(ARSpecial, "Tessaro.TrevikGame.ARSpecial",
                          .Field("isFatherType", &ARSpecial::isFatherType)
                          .Field("specialNode", &ARSpecial::specialNode));

}  // namespace Tessaro::TrevikGame
