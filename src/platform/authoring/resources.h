#pragma once
// `Resources`: the built-in resources under <content>/resources, loaded on demand and cached.
//
// Paths are relative to <content>/resources, '/' separated, without extension:
// "Catalogues/GhostsData" names Catalogues/GhostsData.asset (a data asset), .prefab (an object
// template), or a file of a kind added with AddLoader. One leading and one trailing '/' are
// ignored ("/AudioPools/" is the folder AudioPools). Refused, with a logged error: "." and ".."
// segments, empty segments, '\\', ':' and NUL characters.
//
// Each file is read and built once; the result (or the fact that it is bad) is cached until
// Clear() or SetContentRoot(). A bad file is refused with one logged line per fault naming the
// file, the object path and field, and what was expected; the other files load as usual.
// Nothing is ever written to the content folder.
//
// Returned pointers are owned by the cache and valid until Clear() / SetContentRoot(); keep a
// Ref<T> to hold one longer. Engine::Reset() leaves the cache alone.
//
// Class queries: `Load<T>` / `LoadAll<T>` accept an object that is a T (T may be a base class,
// registered or not). For a template, T may also be SceneObject (the template's root) or a
// component class (that component on the template's root), as authored references do.
// `LoadAll` returns its matches sorted by resource path (byte order of the '/' separated path,
// then by extension), searching the folder and all its subfolders; "" is the whole tree.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/data_asset.h"
#include "platform/authoring/object_template.h"
#include "platform/core/object.h"

namespace platform {

class Resources {
  public:
    // The content folder (which holds resources/ and scenes/). The engine has none of its own: the
    // app sets it at start-up (its built-in content, or --content), and tests set their own.
    // Changing it clears the cache. ContentRoot throws std::logic_error while it was never set.
    static void SetContentRoot(const std::filesystem::path& contentDir);
    static const std::filesystem::path& ContentRoot();
    static std::filesystem::path ResourceRoot() { return ContentRoot() / "resources"; }

    // Drops every cached resource (their objects are destroyed; handles to them read as missing).
    static void Clear();

    // One object by path that matches `accepts`, or nullptr (missing, bad, or of another class).
    template <class T>
    static T* Load(std::string_view path) {
        return dynamic_cast<T*>(LoadMatching(path, &Matches<T>));
    }
    // The object a path names, whatever its class (a data asset before a template).
    static Object* Load(std::string_view path);

    // Every object of class T in `folder` and its subfolders, sorted by path.
    template <class T>
    static std::vector<T*> LoadAll(std::string_view folder = "") {
        std::vector<T*> out;
        for (Object* o : LoadAllMatching(folder, &Matches<T>, KindsFor<T>()))
            out.push_back(dynamic_cast<T*>(o));
        return out;
    }
    // Every data asset of a registered class (or of a class derived from it), sorted by path.
    static std::vector<DataAsset*> LoadAllOfType(const TypeInfo& type, std::string_view folder = "");

    // The text of a text resource (.txt, .json, .csv, .xml, .md, .bytes), or nothing.
    static std::optional<std::string> LoadText(std::string_view path);

    // Adds a loader for another kind of file (sprites, clips). It receives the file and its
    // resource path and returns the object, or nullptr with a one-line `error`.
    using FileLoader = std::function<std::unique_ptr<Object>(
        const std::filesystem::path& file, std::string_view resourcePath, std::string& error)>;
    static void AddLoader(std::string_view extension, FileLoader loader);

    // Internals of the typed API.
    enum Kinds : unsigned { kAssets = 1, kTemplates = 2, kOther = 4, kAll = 7 };
    using Matcher = Object* (*)(Object* candidate);
    static Object* LoadMatching(std::string_view path, Matcher match);
    static std::vector<Object*> LoadAllMatching(std::string_view folder, Matcher match, unsigned kinds);

  private:
    // What a loaded object offers for a T: itself, or for a template its root or a root component.
    template <class T>
    static Object* Matches(Object* candidate) {
        if (dynamic_cast<T*>(candidate) != nullptr) return candidate;
        if constexpr (std::is_same_v<T, SceneObject> || std::is_base_of_v<Component, T>) {
            if (auto* t = dynamic_cast<ObjectTemplate*>(candidate)) {
                if constexpr (std::is_same_v<T, SceneObject>) {
                    return &t->Root();
                } else {
                    return t->Root().template GetComponent<T>();
                }
            }
        }
        return nullptr;
    }
    template <class T>
    static constexpr unsigned KindsFor() {
        if constexpr (std::is_base_of_v<DataAsset, T>) return kAssets;
        if constexpr (std::is_same_v<T, ObjectTemplate> || std::is_same_v<T, SceneObject> ||
                      std::is_base_of_v<Component, T>)
            return kTemplates;
        return kAll;
    }
};

}  // namespace platform
