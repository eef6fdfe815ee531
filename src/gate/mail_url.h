#pragma once
// "mailto:" URLs as RFC 6068 builds them: mailto:<address>?subject=<value>&body=<value>.
//
// Values are percent-encoded as UTF-8 bytes: everything but the unreserved characters (letters,
// digits, '-', '.', '_', '~') becomes %XX, so a space is %20 (a '+' would reach the mail as a
// plus), and '&', '=', '?', '#' and '%' cannot end the value or start another. Line breaks in the
// body (LF, CR or CR LF) are sent as %0D%0A, as mail needs. The address keeps the characters an
// address may hold in such a URL ('@' and "!$'()*+,;:" besides the unreserved ones); the rest is
// encoded too.

#include <string>
#include <string_view>

namespace Orvelle::Tools {

std::string EscapeMailValue(std::string_view value);
std::string EscapeMailAddress(std::string_view address);
std::string MailUrl(std::string_view address, std::string_view subject, std::string_view body);

}  // namespace Orvelle::Tools
