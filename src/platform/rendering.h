#pragma once
// How the program draws, chosen before the application object exists.

namespace platform {

// Windows and pages are drawn in software, without OpenGL. The pages are
// documents: software drawing shows them as fast, while loading and starting
// an OpenGL driver (a software one where the machine has no GPU driver)
// costs the start-up about a quarter of a second. A value the user set for
// QT_QUICK_BACKEND or QT_XCB_GL_INTEGRATION is kept. Call before the
// application object is made, and drawingChosen() once it is.
void chooseSoftwareDrawing();
// The display connection has taken the choice: programs started from here
// on get the environment as the user left it.
void drawingChosen();

}  // namespace platform
