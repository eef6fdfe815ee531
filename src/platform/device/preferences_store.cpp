/*
 * Keeps typed key-value preferences (int, float or string) in memory and persists them as one JSON
 * file in the data folder. Open binds the store to that file and replaces the in-memory values
 * with what it reads and validates. The getters and setters then touch memory alone, and
 * successful changes raise a dirty flag that makes the next Save rewrite the whole file. A file
 * that fails validation is rejected as a whole and, unless access is read-only, moved aside so
 * that a later Save cannot destroy it. Nothing here takes a lock, so callers must not use one
 * store from several threads at once.
 */
#include "platform/device/preferences_store.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/authoring/authored_json.h"
#include "platform/core/log.h"
#include "platform/device/atomic_file.h"

namespace platform {
namespace {

using Json = nlohmann::json;
using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// These tags are part of the file format, shared by ParseValue and Serialise. Renaming one makes
// existing files that use it unusable, because an unknown tag rejects the whole file.
constexpr const char* kIntTag = "int";
constexpr const char* kFloatTag = "float";
constexpr const char* kStringTag = "string";

// Reads the whole file. A missing file is not an error: `exists` is then false.
bool ReadPreferencesFile(const std::filesystem::path& path, bool& exists, std::string& contents,
                         std::string& error) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    // Tested before `code`, since a missing file may set an error code as well. Other failures
    // give a different file type, so they count as existing and are reported below.
    exists = status.type() != std::filesystem::file_type::not_found;
    if (!exists) return true;
    if (code) {
        error = fmt::format("cannot be examined: {}", code.message());
        return false;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        error = "it is not a regular file";
        return false;
    }
    // The size is checked before reading so that an oversized file is never loaded into memory. If
    // the size query itself fails, the attempt to open the file decides.
    const auto size = std::filesystem::file_size(path, code);
    if (!code && size > PreferencesStore::kMaxFileBytes) {
        error =
            fmt::format("it is {} bytes, more than the {} allowed", size, PreferencesStore::kMaxFileBytes);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot be opened: {}", std::strerror(errno));
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = fmt::format("cannot be read: {}", std::strerror(errno));
        return false;
    }
    contents = std::move(buffer).str();
    return true;
}

// Reads one tagged entry, such as {"int": 5}, into `values`. The tag keeps the type explicit,
// because a bare JSON 1 could be meant as an int or a float.
bool ParseValue(const std::string& key, const Json& entry, Values& values, std::string& error) {
    if (!entry.is_object() || entry.size() != 1) {
        error = fmt::format("value \"{}\" is not an object with exactly one of \"{}\", \"{}\" or \"{}\"", key,
                            kIntTag, kFloatTag, kStringTag);
        return false;
    }
    const auto only = entry.begin();
    const std::string& tag = only.key();
    const Json& value = only.value();
    // Always returns false, so that a caller can record the error and fail in one statement.
    auto wrongType = [&](std::string_view expected) {
        error = fmt::format("value \"{}\" is tagged \"{}\" but holds {}, expected {}", key, tag, value.dump(),
                            expected);
        return false;
    };
    if (tag == kIntTag) {
        if (!value.is_number_integer()) return wrongType("a 32-bit integer");
        // Non-negative numbers are parsed as unsigned, so they are compared as such; read as
        // int64, a huge one could turn negative and seem to fit. 2147483648 is refused, while
        // -2147483648 is accepted.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                              : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) return wrongType("a 32-bit integer");
        values.insert_or_assign(key, static_cast<int>(value.get<std::int64_t>()));
    } else if (tag == kFloatTag) {
        // Integers are welcome here: {"float": 1} loads as 1.0f. The reverse does not hold, as
        // {"int": 1.0} is refused.
        if (!value.is_number()) return wrongType("a finite 32-bit float");
        const double number = value.get<double>();
        // The range is checked before narrowing, because converting an out-of-range double to
        // float is undefined. 1e39 is refused, as FLT_MAX is about 3.4e38.
        if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return wrongType("a finite 32-bit float");
        values.insert_or_assign(key, static_cast<float>(number));
    } else if (tag == kStringTag) {
        if (!value.is_string()) return wrongType("a string");
        values.insert_or_assign(key, value.get<std::string>());
    } else {
        error = fmt::format("value \"{}\" has the unknown type tag \"{}\"", key, tag);
        return false;
    }
    return true;
}

// Validates the whole document and fills `values` as it goes. On failure `values` may hold the
// entries read before the bad one, so the caller must discard it.
bool ParseDocument(const std::string& text, Values& values, std::string& error) {
    // The same bounded reader as authored files: no size of number, depth of nesting or
    // repeated key in a damaged file can throw past us or exhaust the stack.
    Json document;
    if (!ParseAuthoredJson(text, document, error)) return false;
    if (!document.is_object()) {
        error = "the top level is not a JSON object";
        return false;
    }
    // Serialise writes just these two members, so anything else accepted here would be lost at the
    // next Save.
    for (const auto& [name, member] : document.items()) {
        if (name != "version" && name != "values") {
            error = fmt::format("unexpected top-level member \"{}\"", name);
            return false;
        }
    }
    const auto version = document.find("version");
    if (version == document.end() || !version->is_number_integer() ||
        version->get<std::int64_t>() != PreferencesStore::kFormatVersion) {
        error = fmt::format("\"version\" is {}, expected {}",
                            version == document.end() ? std::string("missing") : version->dump(),
                            PreferencesStore::kFormatVersion);
        return false;
    }
    const auto entries = document.find("values");
    if (entries == document.end() || !entries->is_object()) {
        error = "\"values\" is missing or not an object";
        return false;
    }
    for (const auto& [key, entry] : entries->items()) {
        if (!ParseValue(key, entry, values, error)) return false;
    }
    return true;
}

// Builds the text that ParseDocument accepts; the two must change together. Strings and keys must
// already be valid UTF-8, or dump throws.
std::string Serialise(const Values& values) {
    Json entries = Json::object();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            entries[key] = {{kIntTag, *number}};
        } else if (const float* real = std::get_if<float>(&value)) {
            // Widening to double is exact and dump prints enough digits to read the same double
            // back, so the float survives the round trip: 0.1f is written as 0.10000000149011612
            // and narrows to 0.1f again.
            entries[key] = {{kFloatTag, static_cast<double>(*real)}};
        } else {
            entries[key] = {{kStringTag, std::get<std::string>(value)}};
        }
    }
    Json document = {{"version", PreferencesStore::kFormatVersion}, {"values", std::move(entries)}};
    return document.dump(2) + "\n";
}

// The file stores UTF-8 only; asking the serialiser is the same check it would make on Save.
bool IsValidUtf8(std::string_view text) {
    // By default dump throws type_error on ill-formed UTF-8, such as a lone 0xFF byte. Empty text
    // passes.
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

}  // namespace

// The result of Open is dropped here; a failure shows only in the log, and the store is then empty
// but usable in memory.
PreferencesStore::PreferencesStore(const std::filesystem::path& dataDirectory) { Open(dataDirectory); }

// Returns true when the file was loaded or does not exist yet, and false otherwise. Reopening
// discards unsaved changes.
bool PreferencesStore::Open(const std::filesystem::path& dataDirectory, Access access) {
    values_.clear();
    dirty_ = false;
    saveBlocked_ = false;
    readOnly_ = access == Access::ReadOnly;
    // An empty path marks the store as unbound, which Save checks first.
    filePath_.clear();
    if (dataDirectory.empty()) {
        log::Error("Preferences: no data folder given; the preferences cannot be loaded or saved");
        return false;
    }
    filePath_ = dataDirectory / kFileName;

    bool exists = false;
    std::string text;
    std::string problem;
    // Parsed into a local so that a file which fails halfway leaves values_ empty, not partly
    // filled.
    Values loaded;
    if (ReadPreferencesFile(filePath_, exists, text, problem)) {
        if (!exists) return true;
        if (ParseDocument(text, loaded, problem)) {
            values_ = std::move(loaded);
            return true;
        }
    }

    // Keeping the file aside would change the folder, so read-only access leaves it in place.
    if (readOnly_) {
        log::Warning(
            fmt::format("Preferences file '{}' is unusable ({}); starting with no preferences, and the "
                        "file stays as it is (its folder cannot be written)",
                        filePath_.string(), problem));
        return false;
    }
    std::string renameError;
    const auto aside = KeepFileAside(filePath_, "corrupt", renameError);
    if (aside.empty()) {
        // With the bad file still at filePath_, a Save would replace the only copy, so saving
        // stays blocked until the next Open.
        saveBlocked_ = true;
        log::Error(
            fmt::format("Preferences file '{}' is unusable ({}) and could not be kept aside ({}); "
                        "starting with no preferences and not saving over it",
                        filePath_.string(), problem, renameError));
    } else {
        log::Warning(
            fmt::format("Preferences file '{}' is unusable ({}); kept aside as '{}', starting with "
                        "no preferences",
                        filePath_.string(), problem, aside.string()));
    }
    return false;
}

// Returns true when the file needs no writing or was written. The blocked check comes before the
// dirty check, so a blocked store reports false even with nothing to save.
bool PreferencesStore::Save() {
    if (filePath_.empty()) {
        // Logged once per store, so that repeated saves do not flood the log.
        if (!unboundReported_) {
            log::Error("Preferences: cannot save, the store was not opened on a data folder");
            unboundReported_ = true;
        }
        return false;
    }
    if (saveBlocked_) {
        log::Error(
            fmt::format("Preferences: not saving over '{}', which holds unusable preferences that "
                        "could not be kept aside",
                        filePath_.string()));
        return false;
    }
    if (!dirty_) return true;
    // Unsaved changes in a read-only store give false without a log line; they last only in
    // memory.
    if (readOnly_) return false;

    std::error_code code;
    std::filesystem::create_directories(filePath_.parent_path(), code);
    if (code) {
        log::Error(fmt::format("Preferences: could not create the data folder '{}': {}",
                               filePath_.parent_path().string(), code.message()));
        return false;
    }
    std::string error;
    if (!WriteFileAtomically(filePath_, Serialise(values_), error)) {
        log::Error(fmt::format("Preferences: could not save: {}", error));
        return false;
    }
    // Cleared only after a successful write, so a failed save is tried again by the next call.
    dirty_ = false;
    return true;
}

// The stored type must match exactly, with no conversion: after SetFloat("a", 2.0f), GetInt("a",
// 7) returns 7, although HasKey("a") is true. The other getters follow the same rule.
int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const int* value = std::get_if<int>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    const float* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::string(defaultValue);
    const std::string* value = std::get_if<std::string>(&found->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

bool PreferencesStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferencesStore::SetInt(std::string_view key, int value) { Set(key, value); }

// JSON has no NaN or infinity. The serialiser would write null, which ParseValue refuses, so one
// such value would make the whole file unusable at the next Open. A refused call keeps the earlier
// value.
void PreferencesStore::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log::Warning(fmt::format(
            "Preferences: refused to store {} under \"{}\": only finite floats can be saved", value, key));
        return;
    }
    Set(key, value);
}

// Checked on entry because ill-formed text would make dump throw during Save.
void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    if (!IsValidUtf8(value)) {
        log::Warning(fmt::format("Preferences: refused the text for \"{}\": it is not valid UTF-8", key));
        return;
    }
    Set(key, std::string(value));
}

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto found = values_.find(key);
    // Deleting an absent key leaves dirty_ alone, so it causes no write.
    if (found == values_.end()) return;
    values_.erase(found);
    dirty_ = true;
}

// Shared by the setters. Overwriting may change the type of a key, and sets dirty_ even when the
// value is the same.
void PreferencesStore::Set(std::string_view key, Value value) {
    auto found = values_.find(key);
    if (found == values_.end()) {
        // Only a new key needs this check, since a key already in the map passed it or came from a
        // parsed file.
        if (!IsValidUtf8(key)) {
            log::Warning("Preferences: refused a key that is not valid UTF-8");
            return;
        }
        values_.emplace(std::string(key), std::move(value));
    } else {
        found->second = std::move(value);
    }
    dirty_ = true;
}

// Built on the first call without a data folder, so Open must be called on it before Save can
// write.
PreferencesStore& GetPreferencesStore() {
    static PreferencesStore store;
    return store;
}

}  // namespace platform
