/*
 * Builds mail URLs by copying the characters a part may keep and percent-encoding the others byte
 * by byte. Subject and address share Encode with different keep tests; the body has its own loop
 * because its line breaks are unified as well.
 */
#include "gate/mail_url.h"

namespace Orvelle::Tools {
namespace {

bool IsUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsAddressCharacter(char c) {
    return IsUnreserved(c) || std::string_view("@!$'()*+,;:").find(c) != std::string_view::npos;
}

void AppendEncoded(std::string& out, char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Made unsigned before the shift, since a negative char would give a negative index. The byte
    // 0xC3 picks kHex[12] and kHex[3] and is written as "%C3".
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

template <class Keep>
std::string Encode(std::string_view text, Keep keep) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (keep(c)) {
            out += c;
        } else {
            AppendEncoded(out, c);
        }
    }
    return out;
}

// The body with every line break (LF, CR, CR LF) as %0D%0A.
std::string EncodeBody(std::string_view body) {
    std::string out;
    out.reserve(body.size());
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            out += "%0D%0A";
            // Steps over the LF of a CR LF pair so that the pair counts as one break: "a\r\nb"
            // gives "a%0D%0Ab", while "\n\r" gives two breaks.
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
        } else if (IsUnreserved(c)) {
            out += c;
        } else {
            AppendEncoded(out, c);
        }
    }
    return out;
}

}  // namespace

std::string EscapeMailValue(std::string_view value) { return Encode(value, IsUnreserved); }

std::string EscapeMailAddress(std::string_view address) { return Encode(address, IsAddressCharacter); }

std::string MailUrl(std::string_view address, std::string_view subject, std::string_view body) {
    return "mailto:" + EscapeMailAddress(address) + "?subject=" + EscapeMailValue(subject) +
           "&body=" + EncodeBody(body);
}

}  // namespace Orvelle::Tools
