// Loading a library of our own at run time, from the folder of the library
// that asks for it.
#pragma once

#include <string>

namespace platform {

// Loads `fileName` from the folder of the module (program or shared
// library) that holds `addressInModule`; null with a reason when it cannot
// be loaded. A loaded library is never unloaded.
void* loadLibraryBeside(const void* addressInModule, const char* fileName, std::string* error);

// The address of an exported symbol; null when the library has none.
void* librarySymbol(void* library, const char* name);

// Whether a library of that name is already part of the process (loaded by
// the program or one of its libraries), without loading it.
bool libraryAlreadyLoaded(const char* soname);

}  // namespace platform
