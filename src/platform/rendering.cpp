#include "platform/rendering.h"

#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace platform {

namespace {
const char* const kGlIntegration = "QT_XCB_GL_INTEGRATION";
bool glIntegrationSet = false;
}  // namespace

void chooseSoftwareDrawing() {
  // The page engine's view draws through the scene graph's software backend,
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // so no window needs the display's OpenGL integration.
  if (qEnvironmentVariableIsEmpty(kGlIntegration)) {
    qputenv(kGlIntegration, QByteArrayLiteral("none"));
    glIntegrationSet = true;
  }
}

void drawingChosen() {
  if (glIntegrationSet) qunsetenv(kGlIntegration);
  glIntegrationSet = false;
}

}  // namespace platform
