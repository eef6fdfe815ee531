/*
 * Turns an exception caught in a play hook into one error line in the log, naming the hook, the
 * type and the id.
 */
#include "play/play_errors.h"

#include <string>

#include "platform/core/class_name.h"
#include "platform/core/log.h"

namespace Orvelle::Tools {

void ReportPlayError(const std::type_info& type, std::string_view id, std::string_view what,
                     std::exception_ptr error) {
    // Stays as the text when the thrown object is not a std::exception.
    std::string message = "unknown exception";
    try {
        // Rethrowing is how the held exception's type and text are reached; `error` must not be
        // null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    platform::log::Error(std::string(what) + " of " + platform::CppClassName(type) + " " +
                         platform::log::Quoted(id) + " threw: " + message);
}

}  // namespace Orvelle::Tools
