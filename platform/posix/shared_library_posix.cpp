/*
 * Loads shared libraries with dlopen, looks up their symbols, and checks whether a library is
 * already mapped into the process.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

// Takes the folder of the file dladdr reports for addressInModule and loads fileName from there;
// when that file name has no slash, fileName goes to dlopen alone and dlopen searches its usual
// paths.
void* loadLibraryBeside(const void* addressInModule, const char* fileName, std::string* error) {
  Dl_info info{};
  if (dladdr(addressInModule, &info) == 0 || !info.dli_fname) {
    if (error) *error = "the module's own file is unknown";
    return nullptr;
  }
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + fileName;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library && error) {
    const char* reason = dlerror();
    *error = reason ? reason : path + " cannot be loaded";
  }
  return library;
}

void* librarySymbol(void* library, const char* name) { return library ? dlsym(library, name) : nullptr; }

bool libraryAlreadyLoaded(const char* soname) {
  void* library = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (!library) return false;
  // RTLD_NOLOAD still counts a reference; give it back.
  dlclose(library);
  return true;
}

}  // namespace platform
