#include "ludo/toolkit/UILangComp.h"

#include "engine/canvas/CanvasGraphic.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cc/resources.h"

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

namespace {
// Clears the node's picture; the image to show the next one in, or none.
engine::CanvasImage* ClearedImage(engine::GameObject& go) {
  auto* image = go.GetComponent<engine::CanvasImage>();
  if (image) image->sprite = nullptr;
  return image;
}
std::string LangPicture(const std::string& id) {
  return "Texture/lang/" + BDLangManager::getInstance()->getLang().value_or("") + "/" + id;
}
template <class C>
auto ShowOn(C* component) {
  engine::Ref<C> self(component);
  return [self](bool error, std::shared_ptr<const engine::Sprite> sprite) {
    if (error || !sprite || !self) return;
    if (auto* image = self->gameObject()->template GetComponent<engine::CanvasImage>()) image->sprite = std::move(sprite);
  };
}
}  // namespace

void UILangImgComp::Awake() {
  load();
  cc::director::on("notify_change_lang", cc::director::Listener::bind(this, &UILangImgComp::onChangeLang));
}

void UILangImgComp::OnDestroy() {
  cc::director::off("notify_change_lang", cc::director::Listener::bind(this, &UILangImgComp::onChangeLang));
}

void UILangImgComp::load() {
  ClearedImage(*gameObject());
  cc::resources::load<engine::Sprite>(LangPicture(uiID), ShowOn(this));
}

void BDLangImgComp::Awake() {
  load();
  cc::director::on("notify_change_bundle_lang", cc::director::Listener::bind(this, &BDLangImgComp::onChangeLang));
}

void BDLangImgComp::OnDestroy() {
  cc::director::off("notify_change_bundle_lang", cc::director::Listener::bind(this, &BDLangImgComp::onChangeLang));
}

void BDLangImgComp::load() {
  ClearedImage(*gameObject());
  if (!cc::ShellHooks::loadBundleSprite) return;
  cc::ShellHooks::loadBundleSprite(BDLangManager::getInstance()->getBundleName(), LangPicture(uiID) + ".png", ShowOn(this));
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
TREVIK_REGISTER_COMPONENT(UILangImgComp, "Tessaro.TrevikGame.UILangImgComp", .Field("uiID", &UILangImgComp::uiID));
TREVIK_REGISTER_COMPONENT(BDLangImgComp, "Tessaro.TrevikGame.BDLangImgComp", .Field("uiID", &BDLangImgComp::uiID));
TREVIK_REGISTER_COMPONENT(ARSpecial, "Tessaro.TrevikGame.ARSpecial",
                          .Field("isFatherType", &ARSpecial::isFatherType)
                          .Field("specialNode", &ARSpecial::specialNode));

}  // namespace Tessaro::TrevikGame
