// The icons ZETVID and PLKVID of the two large tool buttons, drawn when
// first needed: placeholder art until real icons exist.
#pragma once

#include <QIcon>

namespace frontend {

QIcon placeholderIcon(const char* name);

}  // namespace frontend
