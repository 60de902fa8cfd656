/*
 * Turns a JSON array of rewards into rows copied from a template, and closes on its two buttons.
 * The window's notice reaches refWinData, which drops the old rows and makes one through NewRow
 * for each reward of a known type, then fills in pictures, count and name. Enabling the layer
 * empties it and connects the buttons; disabling it disconnects them and empties it again.
 * Pictures may be drawn after the row is made, so their callback must not count on the row still
 * being there.
 */
#include "ludo/room/lobby/layer_GetBadgeResult.h"

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Prefab.h"
#include "ludo/room/lobby/AudioMainDef.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/TextFixer.h"
#include "ludo/toolkit/cc/Methods.h"

namespace Tessaro::TrevikGame {

namespace {

[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<layer_GetBadgeResult>;
  M::add("refWinData", &layer_GetBadgeResult::refWinData);
  M::add("onMainClicked", &layer_GetBadgeResult::onMainClicked);
  return true;
}();

// Shown for a piece that has no name in the current language.
constexpr const char* kPieceName = "勋章";

engine::Ref<engine::CanvasImage> Image(engine::GameObject* row, const char* path) {
  engine::GameObject* node = SceneNodeExtension::getChildByName(row, path);
  return engine::Ref<engine::CanvasImage>(node ? node->GetComponent<engine::CanvasImage>() : nullptr);
}

// Null when the row lacks the node or the node has no text; both callers then leave the row as it
// is.
engine::CanvasText* Text(engine::GameObject* row, const char* path) {
  engine::GameObject* node = SceneNodeExtension::getChildByName(row, path);
  return node ? node->GetComponent<engine::CanvasText>() : nullptr;
}

// A picture link of the reward into the image, when the reward has a non-empty one.
void Draw(engine::GameObject* row, const char* path, const JsonValue& link, GameUtil::DrawCallback shown = nullptr) {
  if (!link.isString() || link.asString().empty()) return;
  GameUtil::DrawHead(Image(row, path), link.asString(), std::move(shown));
}

// The language key of the names: "cn" for Chinese, else the language itself.
std::string NameKey() {
  const std::string lang = LangManager::getInstance()->getLang().value_or("");
  return lang == "zh" ? "cn" : lang;
}

// The name in the current language, when the names hold a text for it.
std::optional<std::string> NameOf(const JsonValue& names) {
  const JsonValue text = names.isObject() ? names.get(NameKey()) : JsonValue();
  if (!text.isString()) return std::nullopt;
  return text.asString();
}

void ShowName(engine::GameObject* row, const std::string& name) {
  engine::CanvasText* label = Text(row, "name");
  if (!label) return;
  label->text = name;
  // Runs after the text is set, because FixText works on what the label holds.
  if (LangManager::getInstance()->isARLang()) TextFixer::getInstance()->FixText(*label);
}

void SetCount(engine::GameObject* row, const JsonValue& count) {
  // A count of 3 reads "x3".
  if (engine::CanvasText* label = Text(row, "badge/Count")) label->text = "x" + count.toText();
}

}  // namespace

std::string layer_GetBadgeResult::notifyName() const { return AudioMainDef::WINS::get().BADGESPLIT.notify; }

void layer_GetBadgeResult::OnEnable() {
  UIWindowBase::OnEnable();
  m_sceneScript = screen();
  // Rows of an earlier filling must not show before the new data arrives.
  RemoveRows();
  engine::Ref<layer_GetBadgeResult> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->onMainClicked();
  }, {BadgeItem.get(), Content.get()}, m_controls);
}

void layer_GetBadgeResult::OnDisable() {
  UIWindowBase::OnDisable();
  // OnEnable connects the buttons each time, so without this a reopened layer would answer one
  // click several times.
  m_controls.Clear();
  RemoveRows();
}

void layer_GetBadgeResult::RemoveRows() {
  UIWindow::destroyChildren(Content.get());
  m_rows.clear();
}

// Copies the template under Content and remembers the copy. Null, when either node is unset, tells
// refWinData to stop.
engine::GameObject* layer_GetBadgeResult::NewRow() {
  if (!BadgeItem || !Content) return nullptr;
  engine::GameObject* row = engine::Instantiate(BadgeItem.get(), Content.get());
  // The copy takes over the template's active state, which may be off.
  row->SetActive(true);
  m_rows.emplace_back(row);
  return row;
}

void layer_GetBadgeResult::refWinData(const Boxed& data) {
  const JsonValue* given = data.getIf<JsonValue>();
  // Missing data becomes an empty object. That is no array, so the layer just stays empty.
  m_data = given && *given ? *given : JsonValue::object();
  // Done before the array check, so unusable data also clears what was shown.
  RemoveRows();
  if (!m_data.isArray()) return;
  for (const JsonValue& reward : m_data.elements()) {
    const JsonValue type = reward.isObject() ? reward.get("type") : JsonValue();
    // Entries without a text type are skipped, and an unknown type matches neither branch below,
    // so neither leaves an empty row.
    if (!type.isString()) continue;
    if (type.asString() == "PIECE") {
      engine::GameObject* row = NewRow();
      // Ends the whole filling: with no template or parent, later rewards could not get a row
      // either.
      if (!row) return;
      if (reward.get("icon").isString()) {
        // Held by a checked reference because the rows may be removed before the picture is drawn.
        // The node is switched on only from the callback.
        engine::Ref<engine::GameObject> piece(SceneNodeExtension::getChildByName(row, "badge/piece"));
        Draw(row, "badge/piece", reward.get("icon"), [piece](engine::GameObject*) {
          if (piece) piece->SetActive(true);
        });
      }
      SetCount(row, reward.get("count"));
      const JsonValue piece = reward.get("piece");
      std::optional<std::string> name;
      if (piece.isObject()) {
        // A piece's name, icon and frame come from its nested "piece" object, while the picture on
        // "badge/piece" and the count come from the reward itself.
        name = NameOf(piece.get("name"));
        Draw(row, "badge/icon", piece.get("icon"));
        Draw(row, "badge", piece.get("frame"));
      }
      ShowName(row, name.value_or(kPieceName));
    } else if (type.asString() == "SHOP_SCORE") {
      engine::GameObject* row = NewRow();
      if (!row) return;
      // Shop points use the same template but have no piece picture, so that node is switched off.
      if (engine::GameObject* piece = SceneNodeExtension::getChildByName(row, "badge/piece")) piece->SetActive(false);
      Draw(row, "badge/icon", reward.get("icon"));
      SetCount(row, reward.get("count"));
      // Without a name the label is blanked, so the template's own text does not show; there is no
      // default name as for pieces.
      ShowName(row, NameOf(reward.get("name")).value_or(""));
    }
  }
}

void layer_GetBadgeResult::onMainClicked() {
  // The handler is not told which button was clicked and asks for the selected one; other names do
  // nothing.
  const std::string name = UIWindow::selectedName();
  if (name == "btn_close" || name == "btn_confirm") close();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::layer_GetBadgeResult, "Tessaro.TrevikGame.layer_GetBadgeResult",
                          .Field("BadgeItem", &Tessaro::TrevikGame::layer_GetBadgeResult::BadgeItem)
                          .Field("Content", &Tessaro::TrevikGame::layer_GetBadgeResult::Content));
