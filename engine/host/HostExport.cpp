#include "engine/host/HostExport.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/routine/ProcessWide.h"

namespace engine {

HostExportError::HostExportError(std::string library, std::string exportName, std::string reason)
    : std::runtime_error("host export '" + exportName + "' of library '" + library +
                         "' could not be resolved: " + reason),
      library_(std::move(library)),
      export_(std::move(exportName)) {}

void* ResolveHostExport(std::string_view library, std::string_view exportName) {
  // dlerror() is per thread, but keep resolution one at a time (host threads too, to the end).
  struct Resolving {
    std::mutex mutex;
  };
  std::lock_guard lock(ProcessWide<Resolving>::Instance().mutex);
  std::string file = "lib" + std::string(library) + ".so";
  std::string name(exportName);
  dlerror();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* err = dlerror();
    throw HostExportError(std::string(library), name, err ? err : "library not found");
  }
  dlerror();
  void* symbol = dlsym(handle, name.c_str());
  const char* err = dlerror();
  // The library stays loaded: resolved exports point into it for the life of the process.
  if (err || !symbol) throw HostExportError(std::string(library), name, err ? err : "no such export");
  return symbol;
}

void* HostAlloc(size_t size) { return std::malloc(size == 0 ? 1 : size); }
void HostFree(void* buffer) { std::free(buffer); }

char* HostStrdup(std::string_view text) {
  char* out = static_cast<char*>(HostAlloc(text.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = '\0';
  return out;
}

}  // namespace engine
