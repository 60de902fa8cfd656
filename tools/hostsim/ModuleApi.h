#pragma once
// The module API of a loaded libtrevik.so (module/trevik.h), resolved by name as the host
// app resolves it. The library stays loaded for the life of the process.

#include <optional>
#include <string>

namespace hostsim {

struct ModuleApi {
  int (*start)(const char* persistentDataDir, const char* temporaryCacheDir) = nullptr;
  void (*frame)(double deltaSeconds) = nullptr;
  void (*sendMessage)(const char* objectName, const char* method, const char* argument) = nullptr;
  void (*setPaused)(int paused) = nullptr;
  void (*touch)(int phase, float x, float y) = nullptr;
  void (*touchPoint)(int id, int phase, float x, float y) = nullptr;
  void (*setClipboard)(const char* text) = nullptr;
  void (*quit)() = nullptr;

  // Nothing, with `error` set, when the library or one of its exports is missing.
  static std::optional<ModuleApi> Load(const std::string& path, std::string* error);
};

}  // namespace hostsim
