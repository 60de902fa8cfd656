/*
 * Rewrites the ids of remote content just before they are loaded, so that catalogs, hashes and
 * bundles come from the right version folder or domain. setAddressableTransformer keeps the game
 * version and hands IdTransformer to the install hook; from then on each id passed in is routed by
 * its text and its location flags to the hash, catalog or bundle rule, or to the avatar urls of
 * LuAvatarResources. The version, bases, domain and hooks live in one shared State, read afresh on
 * each call, so a later change of domain or version affects the next id.
 */
#include "host/AddressableFunction.h"

#include <chrono>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Time.h"
#include "host/LuAvatarResources.h"

namespace Lumo {
namespace {

// Placeholders until the deployment sets its own bases (the .invalid domain resolves nowhere).
std::vector<std::string> DefaultBases() {
  return {"https://cdn-primary.trevik.invalid", "https://cdn-second.trevik.invalid",
          "https://cdn-third.trevik.invalid"};
}

struct State {
  std::optional<std::string> gameVersion;
  std::vector<std::string> bases = DefaultBases();
  // Initialised from bases, so it must stay declared after it: members are initialised in
  // declaration order.
  std::string domain = bases.front();
  std::function<void(std::function<std::string(const ContentLocation&)>)> install;
  std::function<std::vector<std::string>()> locators;
  std::function<int64_t()> localMs;
};

// Built on first use, so it is ready even when code running during static initialisation reaches
// it.
State& s() {
  static State st;
  return st;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// The size test comes first because the subtraction is unsigned: for a shorter string it would
// wrap and compare would throw.
bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct Url {
  std::string head;  // scheme://authority
  std::string path;
  std::string query;  // with its '?', or empty
  std::string fragment;
};

Url Split(const std::string& id) {
  Url u;
  size_t scheme = id.find("://");
  size_t pathStart = scheme == std::string::npos ? 0 : id.find('/', scheme + 3);
  if (pathStart == std::string::npos) pathStart = id.size();
  size_t end = id.find_first_of("?#", pathStart);
  u.head = id.substr(0, pathStart);
  u.path = id.substr(pathStart, end == std::string::npos ? std::string::npos : end - pathStart);
  if (end != std::string::npos) {
    size_t hash = id.find('#', end);
    // When '#' comes first, a later '?' belongs to the fragment and query stays empty.
    if (id[end] == '?') u.query = id.substr(end, hash == std::string::npos ? std::string::npos : hash - end);
    if (hash != std::string::npos) u.fragment = id.substr(hash);
  }
  if (u.path.empty()) u.path = "/";
  return u;
}

std::string InsertVersion(const std::string& id, const std::string& version) {
  Url u = Split(id);
  size_t last = u.path.find_last_of('/');
  u.path = u.path.substr(0, last + 1) + version + "/" + u.path.substr(last + 1);
  return u.head + u.path + u.query + u.fragment;
}

// The hook's value wins when one is set. Otherwise the count is in local time: at UTC+2, tm_gmtoff
// is 7200 seconds, which adds 7200000 ms.
int64_t LocalMilliseconds() {
  if (s().localMs) return s().localMs();
  using namespace std::chrono;
  auto now = engine::Time::UtcNow();
  std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  int64_t unixMs = duration_cast<milliseconds>(now.time_since_epoch()).count();
  constexpr int64_t kEpochFromYearOne = 62135596800000LL;  // 0001-01-01 to 1970-01-01
  return unixMs + kEpochFromYearOne + static_cast<int64_t>(local.tm_gmtoff) * 1000;
}

}  // namespace

Logger& AddressableFunction::logger() {
  static Logger log("AddressableFunction");
  return log;
}

// Handed out by reference, so callers edit the live list. It must keep at least one entry, as
// TransformBundle reads the first.
std::vector<std::string>& AddressableFunction::ResourcesList() { return s().bases; }
const std::string& AddressableFunction::ResourcesDomain() { return s().domain; }

void AddressableFunction::SetResourcesDomain(const std::string& base) {
  s().domain = base;
  LuAvatarResources::ResoucesDomain() = base;
}

std::function<void(std::function<std::string(const ContentLocation&)>)>& AddressableFunction::InstallHook() {
  return s().install;
}
std::function<std::vector<std::string>()>& AddressableFunction::LocatorIdsHook() { return s().locators; }
std::function<int64_t()>& AddressableFunction::LocalMillisecondsHook() { return s().localMs; }

void AddressableFunction::setAddressableTransformer(const std::string& name,
                                                    const std::optional<std::string>& version) {
  logger().ModifyContext(name);
  // Stored before the install call, so a hook that transforms an id at once already sees this
  // version.
  s().gameVersion = version;
  if (s().install) s().install(&AddressableFunction::IdTransformer);
}

std::string AddressableFunction::IdTransformer(const ContentLocation& location) {
  const std::string& id = location.internalId;
  if (id.find("hash") != std::string::npos || id.find("json") != std::string::npos) {
    logger().Log(s().gameVersion.value_or("") + id);
  }
  if (!StartsWith(id, "http")) return id;
  if (id.find("avatar/20") != std::string::npos || id.find("avatar/catalog") != std::string::npos) {
    if (location.isMainCatalogRemoteHash) {
      std::string url = LuAvatarResources::ContentCatalogHashUrl();
      logger().Log("Transforming avatar hash: " + id + " -> " + url);
      return url;
    }
    if (location.isCatalogData) {
      std::string url = LuAvatarResources::ContentCatalogUrl();
      logger().Log("Transforming avatar catalog: " + id + " -> " + url);
      return url;
    }
  } else {
    // Tested before the catalog flag, so an id ending in ".hash" takes the hash rule even if
    // flagged as catalog data.
    if (EndsWith(id, ".hash")) return TransformHash(location);
    if (location.isCatalogData) return TransformCatalog(location);
  }
  // Avatar ids that matched neither flag reach this test too.
  if (EndsWith(id, ".bundle")) return TransformBundle(location);
  return id;
}

std::string AddressableFunction::TransformHash(const ContentLocation& location) {
  const std::string& id = location.internalId;
  std::string result;
  std::string prefix;
  if (s().gameVersion) {
    result = InsertVersion(id, *s().gameVersion);
    prefix = "Transforming versioned game internal id: ";
  } else {
    Url u = Split(id);
    // Without a version, the timestamp replaces any query the id had, so the url differs from one
    // millisecond to the next.
    result = u.head + u.path + "?ts=" + std::to_string(LocalMilliseconds()) + u.fragment;
    prefix = "Transforming game internal id: ";
  }
  logger().Log(prefix + id + " -> " + result);
  return result;
}

std::string AddressableFunction::TransformCatalog(const ContentLocation& location) {
  const std::string& id = location.internalId;
  std::string version = s().gameVersion.value_or("");
  // An id already in its version folder is left alone, so the version is not inserted twice. With
  // no version set the search is for "//", which the scheme of a url contains, so the id comes
  // back unchanged.
  if (id.find("/" + version + "/") != std::string::npos) {
    logger().Log("Transforming game catalog, no need to transform: " + id);
    return id;
  }
  std::string result = InsertVersion(id, version);
  logger().Log("Transforming versioned game internal id: " + id + " -> " + result);
  return result;
}

std::string AddressableFunction::TransformBundle(const ContentLocation& location) {
  std::string id = location.internalId;
  const std::string& from = s().bases.front();
  const std::string& to = s().domain;
  if (from.empty() || from == to) return id;
  size_t pos = 0;
  while ((pos = id.find(from, pos)) != std::string::npos) {
    id.replace(pos, from.size(), to);
    // Steps over the inserted text; otherwise a domain that contains the first base would be
    // matched again without end.
    pos += to.size();
  }
  return id;
}

void AddressableFunction::ResourceLocatorsLog() {
  engine::Log::Info("ResourceLocatorsLog");
  if (!s().locators) return;
  const std::string rule(27, '-');
  for (const auto& id : s().locators()) {
    engine::Log::Info(rule);
    engine::Log::Info(id);
    engine::Log::Info(rule);
  }
}

// The install and locator hooks are moved out first because the fresh State would drop them. The
// version, bases, domain and clock hook return to their defaults.
void AddressableFunction::Reset() {
  auto install = std::move(s().install);
  auto locators = std::move(s().locators);
  s() = State{};
  s().install = std::move(install);
  s().locators = std::move(locators);
}

}  // namespace Lumo

TREVIK_ON_QUIT(LumoAddressableFunctionReset, 0) { Lumo::AddressableFunction::Reset(); }
