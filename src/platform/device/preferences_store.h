#pragma once
// The preferences store: a few named integer, float and string values that persist across runs in
// `<data folder>/preferences.json`.
//
// File format, version 1. Each value names its type, so an int reads back as an int and a float
// as a float:
//   {"version": 1,
//    "values": {"rateme": {"int": 1}, "volume": {"float": 0.5}, "player": {"string": "Ana"}}}
// "int" is a 32-bit signed integer; "float" a finite 32-bit float (written with enough digits to
// read back bit for bit); "string" UTF-8 text. Keys are UTF-8 strings.
//
// When data reaches the disk: Set* and DeleteKey change memory and mark the store dirty; Save()
// writes the whole file atomically (atomic_file.h). Nothing is written per frame or on destruction:
// the app calls Save at sensible points (a prompt closing, quitting).
//
// A file that cannot be read or is not exactly of this shape (invalid JSON, another version, a
// value of the wrong type) is never overwritten: Open renames it to
// "preferences.json.corrupt-<UTC timestamp>", logs one line naming that file and what was wrong,
// and the store starts empty. Should even the rename fail, saving stays disabled for this store.
//
// A store opened read-only (its folder cannot be written: a read-only mount, a folder of another
// user's) reads the file as usual and never writes to the folder: a corrupt file is logged and
// left where it is, and Save writes nothing and answers false, without a word, for changes (whoever
// opened it so has said once that changes are not saved).
//
// A preferences file that is a symbolic link is read and written through: Save replaces the file
// the link names and the link stays (a corrupt one is kept aside by moving the link, so the file it
// names is left as it was).
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class PreferencesStore {
  public:
    static constexpr std::string_view kFileName = "preferences.json";
    static constexpr int kFormatVersion = 1;
    // A larger file is treated as corrupt rather than read into memory.
    static constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;

    // A store not bound to a folder: values live in memory and Save fails until Open (a run with
    // no usable data folder keeps it so; only its first failed Save is logged).
    PreferencesStore() = default;
    // Same as default construction followed by Open(dataDirectory).
    explicit PreferencesStore(const std::filesystem::path& dataDirectory);

    enum class Access { ReadWrite, ReadOnly };

    // Binds the store to `<dataDirectory>/preferences.json` and replaces its values with the
    // file's. A missing file means no values (a first run) and is not logged. Returns false when
    // the file was unreadable or corrupt (it is then kept aside, or left in place read-only).
    bool Open(const std::filesystem::path& dataDirectory, Access access = Access::ReadWrite);

    // Writes the values when they changed since the last Open or successful Save. Creates the data
    // folder if it is missing. Returns false (and logs the file and the reason) on failure; the
    // store then stays dirty and the file keeps its previous contents.
    bool Save();

    // Gets return `defaultValue` when the key is missing or holds a value of another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Sets replace whatever the key held, whatever its type. A value that the file could not hold
    // (a NaN or infinite float, text or a key that is not valid UTF-8) is refused with a warning.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);

    bool IsDirty() const { return dirty_; }
    bool IsReadOnly() const { return readOnly_; }
    // Empty until Open.
    const std::filesystem::path& FilePath() const { return filePath_; }

  private:
    using Value = std::variant<int, float, std::string>;

    void Set(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path filePath_;
    bool dirty_ = false;
    // Set when a corrupt file could not be moved aside, so that Save never replaces it.
    bool saveBlocked_ = false;
    // Opened read-only: nothing is written to the folder.
    bool readOnly_ = false;
    // A store without a folder says so once, not at every save point of the run.
    bool unboundReported_ = false;
};

// The process-wide store that game code reads and writes. The app opens it on the data folder at
// start-up; tests reset it with `GetPreferencesStore() = PreferencesStore{}`.
PreferencesStore& GetPreferencesStore();

}  // namespace platform
