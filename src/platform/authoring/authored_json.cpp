#include "platform/authoring/authored_json.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace platform {
namespace {

using json = nlohmann::json;

// Builds the DOM from SAX events, refusing depth beyond the limit and repeated keys.
class LimitedDomBuilder : public nlohmann::json_sax<json> {
  public:
    explicit LimitedDomBuilder(json& root) : root_(root) {}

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
        if (stack_.back()->contains(k)) {
            error_ = "the key \"" + k + "\" appears twice in one object";
            return false;
        }
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        const std::string marker = "parse error at ";
        const size_t at = what.find(marker);
        error_ = "invalid JSON at " + (at == std::string::npos ? what : what.substr(at + marker.size()));
        return false;
    }

    const std::string& Error() const { return error_; }

  private:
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
    std::vector<json*> stack_;
    std::string key_;
    std::string error_;
};

}  // namespace

bool ParseAuthoredJson(std::string_view text, json& out, std::string& error) {
    out = json();
    LimitedDomBuilder builder(out);
    bool ok = false;
    try {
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
    // Containers are abbreviated unless small and flat, so that a message never dumps a big value.
    if (value.is_structured()) {
        bool flat = value.size() <= 8;
        for (const auto& element : value)
            flat = flat && !element.is_structured();
        if (!flat) return value.is_object() ? "{...}" : "[...]";
    }
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

}  // namespace platform
