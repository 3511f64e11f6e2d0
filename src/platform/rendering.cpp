#include "platform/rendering.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void chooseSoftwareDrawing() {
  // The page engine's view draws through the scene graph's software backend,
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", QByteArrayLiteral("software"));
  // so no window needs the display's OpenGL integration.
  if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
}

}  // namespace platform
