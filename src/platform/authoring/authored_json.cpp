/*
 * Turns a file or a piece of text into a JSON document under limits on size and depth, and renders
 * JSON values and names for one-line messages. ReadAuthoredJson gets the bytes from
 * ReadFileLimited and passes them to ParseAuthoredJson, which runs nlohmann's SAX parser over a
 * builder that writes straight into the caller's output. A builder callback that returns false
 * stops the parse and leaves its reason in the builder's error string. The output is reset to null
 * after a failed parse, so a half-built document does not reach the caller.
 */
#include "platform/authoring/authored_json.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

using json = nlohmann::json;

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// What went wrong, in the words of someone editing the file rather than of the parser.
std::string PlainSyntaxError(std::string_view text, const std::string& what, const std::string& token) {
    const bool blank = std::all_of(text.begin(), text.end(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
    if (blank) return "the file is empty";
    // The order of the tests matters, because one phrase can contain another: "unexpected end of
    // input" contains "expected end of input", and "parsing object key" contains "parsing object".
    // The longer phrase has to be tested first, or the shorter one would claim its message.
    if (Contains(what, "number overflow")) return "the number " + log::Quoted(token) + " is too large";
    if (Contains(what, "control character"))
        return "a control character (a line break or tab) inside a string; write it as \\n or \\t";
    if (Contains(what, "invalid string")) return "a string that is not valid near " + log::Quoted(token);
    if (Contains(what, "unexpected end of input")) return "the file ends before the value is complete";
    if (Contains(what, "expected end of input")) return "more text after the end of the value";
    if (Contains(what, "expected ':'")) return "expected ':' after a key";
    if (Contains(what, "expected string literal") || Contains(what, "parsing object key"))
        return "expected a key in double quotes";
    if (Contains(what, "parsing object separator")) return "expected ':' after a key";
    if (Contains(what, "parsing object")) return "expected ',' or '}' after a value in an object";
    if (Contains(what, "parsing array")) return "expected ',' or ']' after a value in a list";
    if (Contains(what, "unexpected ','") || Contains(what, "unexpected '}'") ||
        Contains(what, "unexpected ']'"))
        return "expected a value, got " + log::Quoted(token);
    return "unexpected text " + log::Quoted(token);
}

// Builds the DOM from SAX events, refusing depth beyond the limit and repeated keys.
class LimitedDomBuilder : public nlohmann::json_sax<json> {
  public:
    LimitedDomBuilder(json& root, std::string_view text) : root_(root), text_(text) {}

    bool null() override { return Add(json(nullptr)) != nullptr; }
    bool boolean(bool v) override { return Add(json(v)) != nullptr; }
    bool number_integer(number_integer_t v) override { return Add(json(v)) != nullptr; }
    bool number_unsigned(number_unsigned_t v) override { return Add(json(v)) != nullptr; }
    bool number_float(number_float_t v, const string_t&) override { return Add(json(v)) != nullptr; }
    bool string(string_t& v) override { return Add(json(std::move(v))) != nullptr; }
    bool binary(binary_t& v) override { return Add(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        // A key event arrives only inside an open object, so the stack is not empty and its top is
        // that object.
        if (stack_.back()->contains(k)) {
            error_ = "the key " + log::Quoted(k) + " appears twice in one object";
            return false;
        }
        // One pending key is enough for all depths: Add uses it as soon as the value or container
        // starts, before a key of an inner object can overwrite it.
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& ex) override {
        // Line and column counted here: the parser's message has them for syntax errors only.
        const size_t end = std::min(position, text_.size());
        const std::string_view before = text_.substr(0, end);
        const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
        const size_t lineStart = before.rfind('\n');
        // The parser counts the end of the text as a character read, as a column past the last.
        const size_t column = lineStart == std::string_view::npos ? position : position - lineStart - 1;
        error_ = "invalid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ": " + PlainSyntaxError(text_, ex.what(), token);
        return false;
    }

    const std::string& Error() const { return error_; }

  private:
    // Puts a value where the innermost open container expects it: at the root, at the end of an
    // array, or under the pending key. The returned address is non-null on each path, so the
    // scalar callbacks let the parse go on.
    json* Add(json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        json& slot = top[key_];
        slot = std::move(value);
        return &slot;
    }
    bool Open(json container) {
        // The stack size is the number of containers already open, so with a limit of 256 the
        // 256th nested container is accepted and the 257th is refused before it is created.
        if (stack_.size() >= kMaxAuthoredDepth) {
            error_ = "nested deeper than " + std::to_string(kMaxAuthoredDepth) + " levels";
            return false;
        }
        // The pointer stays valid: nothing is added to the parent until this container closes.
        stack_.push_back(Add(std::move(container)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    json& root_;
    // Used only to work out line and column and to tell blank text; the text must outlive the
    // builder.
    std::string_view text_;
    // The open containers from outermost to innermost. They point into root_, which owns the
    // values.
    std::vector<json*> stack_;
    std::string key_;
    std::string error_;
};

}  // namespace

bool ParseAuthoredJson(std::string_view text, json& out, std::string& error) {
    out = json();
    LimitedDomBuilder builder(out, text);
    bool ok = false;
    try {
        // The last argument makes the parse strict, so text after the end of the value is an error
        // instead of being ignored.
        ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
    } catch (const std::exception& ex) {
        error = std::string("invalid JSON: ") + ex.what();
        out = json();
        return false;
    }
    if (!ok) {
        error = builder.Error().empty() ? "invalid JSON" : builder.Error();
        out = json();
        return false;
    }
    return true;
}

bool ReadFileLimited(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                     std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return false;
    }
    // Tested before the buffer is allocated; a file of exactly maxBytes is accepted.
    if (size > maxBytes) {
        error =
            "the file is " + std::to_string(size) + " bytes, over the limit of " + std::to_string(maxBytes);
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    out.assign(static_cast<size_t>(size), '\0');
    in.read(out.data(), static_cast<std::streamsize>(size));
    // A short count means the file shrank after its size was taken, and a further byte means it
    // grew. An empty file passes here and is reported by the parser as empty.
    if (static_cast<size_t>(in.gcount()) != out.size() || in.peek() != std::char_traits<char>::eof()) {
        error = "the file changed while it was read";
        return false;
    }
    return true;
}

bool ReadAuthoredJson(const std::filesystem::path& file, json& out, std::string& error) {
    std::string text;
    if (!ReadFileLimited(file, kMaxAuthoredFileBytes, text, error)) return false;
    return ParseAuthoredJson(text, out, error);
}

std::string ShortJson(const json& value) {
    if (value.is_string()) return log::Quoted(value.get_ref<const std::string&>(), 40);
    // dump() would write infinity or NaN as null, which would mislead the reader of the message.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) return "a number out of range";
    if (!value.is_structured()) return value.dump();
    // Containers are abbreviated unless small and flat, so that a message never dumps a big value.
    bool flat = value.size() <= 8;
    for (const auto& element : value)
        flat = flat && !element.is_structured();
    // Past this point the elements are scalars, so the recursive call below goes one level down at
    // most.
    if (!flat) return value.is_object() ? "{...}" : "[...]";
    std::string text = value.is_object() ? "{" : "[";
    bool first = true;
    for (const auto& item : value.items()) {
        if (!first) text += ", ";
        first = false;
        if (value.is_object()) text += log::Quoted(item.key(), 20) + ": ";
        text += ShortJson(item.value());
    }
    text += value.is_object() ? "}" : "]";
    // Cut between elements' text only at an ASCII byte, so no character is cut in half.
    if (text.size() > 60) {
        // 57 bytes plus the three dots make 60. The byte at the cut is the first one dropped, so
        // moving back until it is ASCII keeps multi-byte characters whole.
        size_t cut = 57;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0x80) != 0)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

std::string AuthoredName(std::string_view text) {
    // The cast to unsigned char lets UTF-8 bytes through: where char is signed they would be
    // negative, count as below 0x20 and force quoting.
    const bool plain = text.size() <= 60 && std::none_of(text.begin(), text.end(), [](char c) {
                           return static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\'' || c == '\\';
                       });
    return plain ? std::string(text) : log::Quoted(text, 60);
}

}  // namespace platform
