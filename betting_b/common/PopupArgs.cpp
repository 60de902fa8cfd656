#include "betting_b/common/PopupArgs.h"

namespace betting_b {

struct PopupOptions::Node {
  std::vector<Entry> entries;
};

PopupOptions::PopupOptions() : node_(std::make_shared<Node>()) {}

PopupOptions::PopupOptions(std::initializer_list<Entry> entries) : PopupOptions() {
  for (const Entry& e : entries) Set(e.first, e.second);
}

const PopupArg& PopupOptions::Get(std::string_view name) const {
  static const PopupArg kNull;
  for (const Entry& e : node_->entries) {
    if (e.first == name) return e.second;
  }
  return kNull;
}

bool PopupOptions::Has(std::string_view name) const {
  for (const Entry& e : node_->entries) {
    if (e.first == name) return true;
  }
  return false;
}

void PopupOptions::Set(std::string_view name, PopupArg value) {
  for (Entry& e : node_->entries) {
    if (e.first == name) {
      e.second = std::move(value);
      return;
    }
  }
  node_->entries.emplace_back(std::string(name), std::move(value));
}

const std::vector<PopupOptions::Entry>& PopupOptions::entries() const { return node_->entries; }

bool PopupArg::isNull() const {
  if (isValue()) return value().IsNull();
  if (isAction()) return !action();
  return false;
}

const char* PopupArg::kindName() const {
  if (isAction()) return "action";
  if (isOptions()) return "options";
  return DynKindName(value().Kind());
}

void PopupArg::Fail(const char* wanted) const {
  throw PopupArgError(std::string("a pop-up argument of kind ") + kindName() + " where " + wanted + " was expected");
}

const DynValue& PopupArg::value() const {
  if (!isValue()) Fail("a value");
  return std::get<DynValue>(v_);
}

const PopupAction& PopupArg::action() const {
  if (!isAction()) Fail("an action");
  return std::get<PopupAction>(v_);
}

const PopupOptions& PopupArg::options() const {
  if (!isOptions()) Fail("options");
  return std::get<PopupOptions>(v_);
}

bool PopupArg::asBool() const {
  if (!isValue() || value().Kind() != DynKind::Bool) Fail("a bool");
  return value().AsBool();
}

std::int32_t PopupArg::asInt32() const {
  if (!isValue()) Fail("a 32-bit integer");
  return value().AsInt32();
}

std::string PopupArg::text() const {
  if (!isValue()) Fail("a value");
  return DisplayText(value());
}

}  // namespace betting_b
