/*
 * Turns a content system's JSON load into a typed avatar asset. LoadAny attaches a callback to the
 * load; when it ends, ReadInto calls Read, which looks the document's kind up in one shared table
 * and hands the document to the reader registered there. The outcome, an asset or an exception,
 * lands in a state block shared by the callback and the handle. Readers check members through the
 * document helpers, which report by throwing DataAssetError. A kind must be registered before a
 * document of that kind is read.
 */
#include "avatar/component/DataAssets.h"

#include <cmath>
#include <limits>
#include <map>

#include "engine/content/ContentSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/routine/Unhandled.h"
#include "engine/core/Json.h"

namespace Lumo {

namespace document {

// The result refers into doc, so doc must outlive it. With within "FemaleConfig" and member
// "Hair", messages name 'FemaleConfig.Hair'.
const nlohmann::json& Member(const nlohmann::json& doc, std::string_view member, std::string_view within) {
  std::string path = within.empty() ? std::string(member) : std::string(within) + "." + std::string(member);
  // find on a value that is not an object returns end, so without this test a list or a string
  // would be reported as a missing member.
  if (!doc.is_object()) throw DataAssetError("expected a JSON object holding '" + path + "'");
  auto it = doc.find(member);
  if (it == doc.end()) throw DataAssetError("the member '" + path + "' is missing");
  return *it;
}

std::string String(const nlohmann::json& value, std::string_view what) {
  if (!value.is_string()) throw DataAssetError(std::string(what) + ": expected a string");
  return value.get<std::string>();
}

float Float(const nlohmann::json& value, std::string_view what) {
  if (!value.is_number()) throw DataAssetError(std::string(what) + ": expected a number");
  double d = value.get<double>();
  // Tested while still a double: 1e39 is finite there but beyond the float maximum of about
  // 3.4e38, and narrowing it would be undefined behaviour.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    throw DataAssetError(std::string(what) + ": the number is out of range");
  }
  return static_cast<float>(d);
}

bool Bool(const nlohmann::json& value, std::string_view what) {
  if (!value.is_boolean()) throw DataAssetError(std::string(what) + ": expected true or false");
  return value.get<bool>();
}

int32_t Int(const nlohmann::json& value, std::string_view what) {
  // The parser stores 3 as an integer but 3.0 as a floating-point number, so 3.0 is refused below,
  // and 3000000000 gets as far as the 32-bit test.
  if (value.is_number_integer()) {
    if (const std::optional<int32_t> n = engine::JsonInteger<int32_t>(value)) return *n;
    throw DataAssetError(std::string(what) + ": the number does not fit 32 bits");
  }
  throw DataAssetError(std::string(what) + ": expected a whole number");
}

glm::vec4 Color(const nlohmann::json& value, std::string_view what) {
  if (!value.is_array() || value.size() != 4) throw DataAssetError(std::string(what) + ": expected a colour [r, g, b, a]");
  glm::vec4 c;
  for (int i = 0; i < 4; ++i) c[i] = Float(value[static_cast<size_t>(i)], what);
  return c;
}

// Names match exactly, case included, and the index found is the value, so names must follow the
// enumerators' order from 0. For Female and Male, "Male" and 1 both give 1, while "male" and 2
// throw.
int EnumIndex(const nlohmann::json& value, std::span<const std::string_view> names, std::string_view what) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) return static_cast<int>(i);
    }
    throw DataAssetError(std::string(what) + ": '" + text + "' is not one of its names");
  }
  if (value.is_number_integer()) {
    int32_t n = Int(value, what);
    if (n >= 0 && static_cast<size_t>(n) < names.size()) return n;
    throw DataAssetError(std::string(what) + ": " + std::to_string(n) + " is not one of its values");
  }
  throw DataAssetError(std::string(what) + ": expected a name or a number");
}

}  // namespace document

namespace {

std::map<std::string, DataAssets::Reader, std::less<>>& Kinds() {
  // Built on first use, so kinds registered during static initialisation find the table ready
  // whichever source file is initialised first.
  static std::map<std::string, DataAssets::Reader, std::less<>> kinds;
  return kinds;
}

// Reads the loaded document into the state; a refusal is logged once, here.
void ReadInto(detail::DataAssetState& state, const engine::AsyncOperationHandle<nlohmann::json>& content,
              const std::string& expectedKind) {
  if (!content.IsValid()) return;  // released before it ended
  if (content.Status() != engine::AsyncOperationStatus::Succeeded) {
    engine::Log::Error("The avatar data asset '" + state.key + "' did not load: " +
                       engine::DescribeException(content.OperationException()));
    // The state stays empty: the handle reports Failed because its Result is null, and takes the
    // error from the content handle.
    return;
  }
  try {
    auto asset = DataAssets::Read(content.Result());
    // Checked before the asset is stored, so a document of another kind leaves state.asset null
    // and the handle reports Failed although the content loaded.
    if (!expectedKind.empty() && asset->kind != expectedKind) {
      throw DataAssetError("it is a " + asset->kind + ", not a " + expectedKind);
    }
    state.asset = std::move(asset);
  } catch (...) {
    state.error = std::current_exception();
    engine::Log::Error("The avatar data asset '" + state.key + "' is refused: " +
                       engine::DescribeException(state.error));
  }
}

}  // namespace

// Registering a name again replaces its earlier reader.
void DataAssets::AddKind(std::string kind, Reader reader) { Kinds().insert_or_assign(std::move(kind), std::move(reader)); }

std::shared_ptr<const AvatarDataAsset> DataAssets::Read(const nlohmann::json& doc) {
  std::string kind = document::String(document::Member(doc, "kind"), "kind");
  std::string name = document::String(document::Member(doc, "name"), "name");
  auto it = Kinds().find(kind);
  if (it == Kinds().end()) throw DataAssetError("the kind '" + kind + "' is unknown");
  std::shared_ptr<AvatarDataAsset> made = it->second(doc);
  if (!made) throw DataAssetError("the " + kind + " reader made nothing");
  // Set after the reader has run, so whatever it put in these two base fields is overwritten.
  made->kind = std::move(kind);
  made->name = std::move(name);
  return made;
}

DataAssetHandle<> DataAssets::LoadAny(const std::string& key, std::string expectedKind) {
  auto content = engine::ContentSystem::LoadAssetAsync<nlohmann::json>(key);
  auto state = std::make_shared<detail::DataAssetState>();
  state->key = key;
  if (content.IsValid()) {
    // The callback holds its own share of the state, so the state outlives the handles if they go
    // first.
    content.Completed([state, expectedKind = std::move(expectedKind)](const engine::AsyncOperationHandle<nlohmann::json>& done) {
      ReadInto(*state, done, expectedKind);
    });
  }
  return DataAssetHandle<>(std::move(content), std::move(state));
}

void DataAssets::ReleaseContent(const engine::AsyncOperationHandle<>& handle) {
  if (handle.IsValid()) engine::ContentSystem::Release(handle);
}

}  // namespace Lumo

// Template fields of type std::shared_ptr<const AvatarDataAsset>: {"asset": key} or the
// document written inline, read by the document's own kind.
[[maybe_unused]] static const bool kDataAssetFieldKind = (engine::Assets::RegisterDocumentKind<const Lumo::AvatarDataAsset>(
                                                              "avatar data asset",
                                                              [](const nlohmann::json& doc) { return Lumo::DataAssets::Read(doc); }),
                                                          true);
