#pragma once
// The product's names. The engine knows none of them: the app hands them over at start-up (the
// logger's program name, the device's product name, the data folder's name).

#include <string_view>

namespace gloamward::app {

// As people see it: window titles, the help text, problem reports.
inline constexpr std::string_view kProductName = "Gloamward";
// The executable, and the name of its folders: the data folder in the user's data home and the
// installed content in <prefix>/share/<name>/content.
inline constexpr const char* kProgramName = "gloamward";

}  // namespace gloamward::app
