// zetutil's window views in Qt, handed to libzetutil.so through the entry
// point of qt_toolkit_exports.cpp.
#pragma once

#include "zetutil/status/window_toolkit.h"

namespace zet {

// The toolkit over the running QApplication, made on this thread when there
// is none and `mayCreateApplication`; null when there is no application to
// show windows in.
WindowToolkit* qtWindowToolkit(int interfaceVersion, bool mayCreateApplication);

}  // namespace zet
