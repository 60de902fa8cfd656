#pragma once
// The content address transform: every location the content system is about to fetch passes
// through IdTransformer, which redirects the avatar catalog and hash to the version in use,
// puts a game's version into its catalog and hash paths (or a cache-busting query on the hash
// of an unversioned game), and moves bundles to the base the last catalog came through.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Logger.h"

namespace Lumo {

// What the transform needs to know of a location.
struct ContentLocation {
  std::string internalId;
  std::string primaryKey;
  bool isCatalogData = false;            // the location describes catalog data
  bool isMainCatalogRemoteHash = false;  // the remote hash of the main content catalog
};

class AddressableFunction {
 public:
  static Logger& logger();

  // The content-delivery bases, in order (the first is the primary). A deployment setting.
  static std::vector<std::string>& ResourcesList();
  static const std::string& ResourcesDomain();
  static void SetResourcesDomain(const std::string& base);

  // Installs IdTransformer for the content of `name` at `version` (none: unversioned).
  static void setAddressableTransformer(const std::string& name, const std::optional<std::string>& version);
  static std::string IdTransformer(const ContentLocation& location);
  static void ResourceLocatorsLog();

  // The content system's side: how the transform is installed and which locators it has.
  // The content system sets these; tests may too.
  static std::function<void(std::function<std::string(const ContentLocation&)>)>& InstallHook();
  static std::function<std::vector<std::string>()>& LocatorIdsHook();

  // The local time, in milliseconds since 1 January of year 1, for the hash query.
  static std::function<int64_t()>& LocalMillisecondsHook();

  static void Reset();

 private:
  static std::string TransformHash(const ContentLocation& location);
  static std::string TransformCatalog(const ContentLocation& location);
  static std::string TransformBundle(const ContentLocation& location);
};

}  // namespace Lumo
