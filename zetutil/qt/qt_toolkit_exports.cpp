// The one exported function of the window views' library, which
// libzetutil.so looks up after loading it.
#include "zetutil.h"
#include "zetutil/core/export_guard.h"
#include "zetutil/qt/qt_window_toolkit.h"

extern "C" ZET_EXPORT zet::WindowToolkit* ZetWindowToolkit(int interfaceVersion, bool mayCreateApplication) {
  return zet::guardedExport(nullptr, [&] { return zet::qtWindowToolkit(interfaceVersion, mayCreateApplication); });
}
