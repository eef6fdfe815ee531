#pragma once
// What a window manager does when its close button is pressed: asks the window's owner to close
// it (WM_DELETE_WINDOW). Kept apart from the tests because X's headers define names such as None.

#include <string>

namespace gloamward::app {

// Sends the request to `window` on `display` (":N"); false when the display cannot be reached.
bool SendCloseRequest(const std::string& display, unsigned long window);

}  // namespace gloamward::app
