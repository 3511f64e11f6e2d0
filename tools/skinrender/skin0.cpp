#include "skinrender/skin0.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside a namespace.
static void registerSkin0() { Q_INIT_RESOURCE(skin0); }

namespace skinrender {

void initSkin0Resources() {
  static const bool done = (registerSkin0(), true);
  (void)done;
}

}  // namespace skinrender
