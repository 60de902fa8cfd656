/*
 * Tracks loaded bundles and the app object each one brings. loadBundle records the bundle and its
 * place in the load order, initApp imports the app, and releaseBundle undoes both. Apps are kept
 * as plain pointers and are cleared here, not deleted.
 */
#include "ludo/shell/BundleManager.h"

#include <algorithm>

#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {

namespace {
std::unique_ptr<BundleManager>& Instance() {
  static std::unique_ptr<BundleManager> instance;
  return instance;
}
}  // namespace

BundleManager* BundleManager::getInstance() {
  if (!Instance()) {
    Instance() = std::make_unique<BundleManager>();
    Instance()->init();
  }
  return Instance().get();
}

void BundleManager::delInstance() { Instance().reset(); }

BundleManager* BundleManager::current() { return Instance().get(); }

void BundleManager::init() {
  m_bundleCache.clear();
  m_bundleApp.clear();
  m_bundleClass.clear();
  // Only empties the tables and calls no clearData, so apps that need clearing must be released
  // first, as uninit does.
  m_order.clear();
}

void BundleManager::loadBundle(const std::string& name, Completed onCompleted) {
  Logger::info(Boxed("BundleManager loadBundle start name:" + name));
  auto record = std::make_shared<Bundle>(name);
  // A name enters m_order once, however often it is loaded.
  if (!m_bundleCache.count(name)) {
    m_bundleCache[name] = record;
    m_order.push_back(name);
  }
  initApp(name, [&](int done) {
    if (done == 1 && onCompleted) onCompleted(Boxed(), record);
  });
}

void BundleManager::initApp(const std::string& bundlename, const std::function<void(int)>& callback) {
  // An app that is already registered is not imported again.
  if (m_bundleApp.count(bundlename)) {
    if (callback) callback(1);
    return;
  }
  cc::import(bundlename).then([&](IApp* app) {
    m_bundleApp[bundlename] = app;
    Logger::info(Boxed("initApp import bundle=====" + bundlename));
  });
  if (callback) callback(1);
}

void BundleManager::releaseBundle(const std::string& bundlename, bool /*clearCache*/) {
  Logger::info(Boxed("BundleManager releaseBundle name:" + bundlename));
  if (auto app = m_bundleApp.find(bundlename); app != m_bundleApp.end()) {
    IApp* object = app->second;
    // The entry is removed before clearData runs, so a lookup or second release from inside it no
    // longer finds the app.
    m_bundleApp.erase(app);
    cc::CallMethod(object, "clearData");
  }
  m_bundleCache.erase(bundlename);
  std::erase(m_order, bundlename);
}

void BundleManager::uninit() {
  Logger::info(Boxed("BundleManager uninit"));
  // Works on a copy because releaseBundle erases from m_order during the loop. Going backwards
  // releases the latest first: loaded A, B, C, released C, B, A.
  std::vector<std::string> names = m_order;
  for (auto it = names.rbegin(); it != names.rend(); ++it) releaseBundle(*it, false);
  init();
}

std::shared_ptr<Bundle> BundleManager::getBundle(const std::string& name) const {
  auto it = m_bundleCache.find(name);
  return it == m_bundleCache.end() ? nullptr : it->second;
}

const GameDef::GNAMES::info* BundleManager::getBundleInfoByScene(const std::string& name) {
  for (const auto& entry : GameDef::GNAMES::getList()) {
    if (entry.scname == name) return &entry;
  }
  return nullptr;
}

IApp* BundleManager::getAppByBundleName(const std::string& bundlename) const {
  auto it = m_bundleApp.find(bundlename);
  return it == m_bundleApp.end() ? nullptr : it->second;
}

// Goes from game key to bundle name to app; null when the key is unknown or its bundle has no
// registered app.
IApp* BundleManager::getAppByGameName(const std::string& gamename) const {
  const auto* entry = GameDef::GNAMES::get(gamename);
  return entry ? getAppByBundleName(entry->bdname) : nullptr;
}

}  // namespace Tessaro::TrevikGame
