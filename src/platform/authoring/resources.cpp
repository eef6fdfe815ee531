#include "platform/authoring/resources.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/authoring/resources_internal.h"
#include "platform/core/class_name.h"
#include "platform/core/log.h"

namespace platform {

struct ResourceCacheAccess {
    static void SetPath(DataAsset& asset, std::string path) { asset.resourcePath_ = std::move(path); }
    static void SetPath(ObjectTemplate& t, std::string path) { t.resourcePath_ = std::move(path); }
};

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Resources reached from one another (references, nesting) deeper than this are refused rather
// than followed, so that no chain of files can exhaust the stack.
constexpr size_t kMaxLoadDepth = 64;

// Building: its tree or fields are being made (only nesting loads other files then). Resolving:
// published, its references being set (a template may be nested, and copied, already).
enum class FileState { Unread, Building, Resolving, Loaded, Failed };

struct CachedFile {
    std::string resourcePath;  // "Ghosts/GhostA"
    std::string extension;     // ".prefab"
    fs::path file;
    FileState state = FileState::Unread;
    std::unique_ptr<Object> object;
    std::vector<std::string> faults;     // every line logged when it was refused
    std::vector<std::string> ownFaults;  // without those that only say a file it uses is bad
};

const char* const kTextExtensions[] = {".txt", ".json", ".csv", ".xml", ".md", ".bytes"};

// A reference that could not be set while a file was being built (see PostponeReference).
struct PostponedRef {
    Ref<Object> owner;  // the file's object, which holds `address`
    void* address;
    const ValueType* type;
    std::string path;
    std::string file;   // display name of the file that holds it
    std::string where;  // its object path and field
};

// A copy of a nested template made during the outermost load.
struct NestedCopy {
    Ref<SceneObject> source;
    Ref<SceneObject> copy;
};

struct Cache {
    fs::path contentRoot;                            // empty until the app names its content folder
    std::vector<std::unique_ptr<CachedFile>> files;  // every file met so far, sorted by FileOrder
    std::unordered_map<std::string, std::vector<CachedFile*>> byPath;
    std::map<std::string, std::optional<std::string>> texts;
    std::vector<CachedFile*> loading;  // files being loaded, outermost first
    std::map<std::string, Resources::FileLoader, std::less<>> loaders;
    // Kept for the end of the outermost load.
    std::vector<PostponedRef> postponed;
    std::vector<NestedCopy> copies;
    bool copiedEarly = false;  // a template was copied before all its references were set
    bool finishing = false;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The order files of one path are tried in: data assets, templates, then other kinds.
int ExtensionRank(std::string_view ext) {
    if (ext == ".asset") return 0;
    if (ext == ".prefab") return 1;
    return 2;
}

unsigned KindOf(const Cache& c, std::string_view ext) {
    if (ext == ".asset") return Resources::kAssets;
    if (ext == ".prefab") return Resources::kTemplates;
    if (c.loaders.find(ext) != c.loaders.end()) return Resources::kOther;
    return 0;
}

bool NormalisePath(std::string_view in, bool folder, std::string& out, std::string& error) {
    std::string_view p = in;
    if (!p.empty() && p.front() == '/') p.remove_prefix(1);
    if (!p.empty() && p.back() == '/') p.remove_suffix(1);
    if (p.empty() && !folder) {
        error = "an empty resource path";
        return false;
    }
    for (char ch : p) {
        if (ch == '\\' || ch == ':' || ch == '\0') {
            error = "the resource path \"" + std::string(in) + "\" holds a '\\', ':' or NUL character";
            return false;
        }
    }
    size_t start = 0;
    while (start <= p.size() && !p.empty()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string_view segment = p.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") {
            error = "the resource path \"" + std::string(in) +
                    "\" must stay inside the resources folder (no empty, '.' or '..' segments)";
            return false;
        }
        start = end + 1;
        if (end == p.size()) break;
    }
    out.assign(p);
    return true;
}

bool Before(const CachedFile& a, const CachedFile& b) {
    if (a.resourcePath != b.resourcePath) return a.resourcePath < b.resourcePath;
    const int ra = ExtensionRank(a.extension), rb = ExtensionRank(b.extension);
    if (ra != rb) return ra < rb;
    return a.extension < b.extension;
}

// The cache's entry of one file, made on first sight.
CachedFile& EntryFor(Cache& c, const std::string& path, const std::string& extension, const fs::path& file) {
    std::vector<CachedFile*>& same = c.byPath[path];
    for (CachedFile* f : same) {
        if (f->extension == extension) return *f;
    }
    auto entry = std::make_unique<CachedFile>();
    entry->resourcePath = path;
    entry->extension = extension;
    entry->file = file;
    CachedFile* made = entry.get();
    const auto at = std::upper_bound(c.files.begin(), c.files.end(), made,
                                     [](const CachedFile* f, const auto& e) { return Before(*f, *e); });
    c.files.insert(at, std::move(entry));
    same.insert(std::upper_bound(same.begin(), same.end(), made,
                                 [](const CachedFile* a, const CachedFile* b) { return Before(*a, *b); }),
                made);
    return *made;
}

// The files in `folder` (normalised; "" is the whole tree) and below, as the disk has them now,
// in FileOrder. Listed afresh each time, so a listing never depends on what was loaded before.
// Linked folders are not entered (no loops); linked files are listed and checked when loaded.
std::vector<CachedFile*> ListFolder(Cache& c, const std::string& folder) {
    std::vector<CachedFile*> out;
    const fs::path root = Resources::ResourceRoot();
    const fs::path start = folder.empty() ? root : root / folder;
    std::error_code ec;
    if (!fs::is_directory(start, ec)) return out;
    fs::recursive_directory_iterator it(start, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError)) continue;
        const fs::path& file = it->path();
        fs::path relative = file.lexically_relative(root);
        relative.replace_extension();
        out.push_back(&EntryFor(c, relative.generic_string(), file.extension().string(), file));
    }
    if (ec) log::Error("resources: cannot list " + log::Quoted(start.string()) + " (" + ec.message() + ")");
    std::sort(out.begin(), out.end(),
              [](const CachedFile* a, const CachedFile* b) { return Before(*a, *b); });
    return out;
}

// The files of one resource path: those met before, or else those on disk now.
const std::vector<CachedFile*>* FilesAt(Cache& c, const std::string& path) {
    if (const auto it = c.byPath.find(path); it != c.byPath.end() && !it->second.empty()) return &it->second;
    std::vector<std::string> extensions = {".asset", ".prefab"};
    for (const auto& [ext, loader] : c.loaders)
        extensions.push_back(ext);
    bool found = false;
    for (const std::string& ext : extensions) {
        const fs::path file = Resources::ResourceRoot() / (path + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        EntryFor(c, path, ext, file);
        found = true;
    }
    return found ? &c.byPath[path] : nullptr;
}

std::string RelativeDisplay(const CachedFile& f) { return "resources/" + f.resourcePath + f.extension; }

bool AnyBuilding(const Cache& c) {
    return std::any_of(c.loading.begin(), c.loading.end(),
                       [](const CachedFile* f) { return f->state == FileState::Building; });
}

std::string CheckTopKeys(const json& doc, std::initializer_list<std::string_view> allowed) {
    for (const auto& item : doc.items()) {
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
            return "unknown key " + log::Quoted(item.key()) + " at the top of the file";
        }
    }
    return {};
}

void LoadAsset(CachedFile& f, FaultList& faults) {
    json doc;
    std::string error;
    if (!ReadAuthoredJson(f.file, doc, error)) return faults.Add("", error);
    if (!doc.is_object()) {
        return faults.Add("", "expected {\"type\": \"<class>\", \"fields\": {...}}, got " + ShortJson(doc));
    }
    if (std::string keys = CheckTopKeys(doc, {"type", "fields"}); !keys.empty()) faults.Add("", keys);
    const auto typeIt = doc.find("type");
    if (typeIt == doc.end() || !typeIt->is_string()) {
        return faults.Add("type", "expected the data asset's class name as a string, got " +
                                      (typeIt == doc.end() ? std::string("nothing") : ShortJson(*typeIt)));
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (type == nullptr) return faults.Add("type", "unknown data asset type " + log::Quoted(typeName));
    if (!type->IsDataAsset()) return faults.Add("type", log::Quoted(typeName) + " is not a data asset class");
    std::unique_ptr<Object> created = type->Create();
    auto* asset = dynamic_cast<DataAsset*>(created.get());
    if (asset == nullptr)
        return faults.Add("type", log::Quoted(typeName) + " cannot be created (an abstract class)");
    asset->SetName(fs::path(f.resourcePath).filename().string());
    ResourceCacheAccess::SetPath(*asset, f.resourcePath);
    // Published before its references resolve, so that assets may refer to one another in a cycle.
    f.object = std::move(created);
    AuthoredReader reader(faults, false);
    if (const auto it = doc.find("fields"); it != doc.end())
        reader.ReadFields(*it, *type, *asset, "[" + typeName + "]");
    f.state = FileState::Resolving;
    reader.SetOwner(*asset);
    reader.ResolvePending();
    if (faults.Empty()) asset->OnLoaded();
}

void LoadTemplate(CachedFile& f, FaultList& faults) {
    json doc;
    std::string error;
    if (!ReadAuthoredJson(f.file, doc, error)) return faults.Add("", error);
    if (!doc.is_object() || !doc.contains("root")) {
        return faults.Add("", "expected {\"root\": <object>}, got " + ShortJson(doc));
    }
    if (std::string keys = CheckTopKeys(doc, {"root"}); !keys.empty()) faults.Add("", keys);
    AuthoredReader reader(faults, true);
    std::unique_ptr<SceneObject> root =
        reader.BuildRoot(doc["root"], fs::path(f.resourcePath).filename().string());
    if (!root) return;
    auto made = std::make_unique<ObjectTemplate>(std::move(root));
    made->SetName(fs::path(f.resourcePath).filename().string());
    ResourceCacheAccess::SetPath(*made, f.resourcePath);
    // Published before references resolve: a template may refer to itself (to spawn copies).
    reader.SetOwner(*made);
    f.object = std::move(made);
    f.state = FileState::Resolving;
    reader.ResolvePending();
}

void FinishOutermostLoad(Cache& c);

Object* LoadFile(Cache& c, CachedFile& f) {
    switch (f.state) {
        case FileState::Loaded:
        case FileState::Resolving:
            return f.object.get();
        case FileState::Building:
        case FileState::Failed:
            return nullptr;
        case FileState::Unread:
            break;
    }
    const unsigned kind = KindOf(c, f.extension);
    if (kind == 0) return nullptr;
    FaultList faults(resources_internal::DisplayName(RelativeDisplay(f)));
    if (c.loading.size() >= kMaxLoadDepth) {
        // Not cached as bad: the file itself may be fine when reached by a shorter road.
        log::Error(faults.File() + ": resources refer to one another more than " +
                   std::to_string(kMaxLoadDepth) + " levels deep");
        return nullptr;
    }
    f.state = FileState::Building;
    c.loading.push_back(&f);
    std::string outside;
    if (!resources_internal::InsideContentFolder(f.file, outside)) {
        faults.Add("", outside);
    } else if (kind == Resources::kAssets) {
        LoadAsset(f, faults);
    } else if (kind == Resources::kTemplates) {
        LoadTemplate(f, faults);
    } else {
        std::string error;
        const auto loader = c.loaders.find(f.extension);
        f.object = loader->second(f.file, f.resourcePath, error);
        if (!f.object) faults.Add("", error.empty() ? "cannot be loaded" : error);
    }
    c.loading.pop_back();
    if (!faults.Empty() || !f.object) {
        if (faults.Empty()) faults.Add("", "cannot be built");
        f.state = FileState::Failed;
        f.faults = faults.Lines();
        f.ownFaults = faults.OwnLines();
        f.object.reset();
        for (const std::string& line : f.faults)
            log::Error(line);
    } else {
        f.state = FileState::Loaded;
    }
    if (c.loading.empty() && !c.finishing) FinishOutermostLoad(c);
    return f.state == FileState::Loaded ? f.object.get() : nullptr;
}

// Sets the references that waited for files being built, then copies again, in the order they
// were made, every nested template copied during the load, so that each copy holds its source's
// final values (a copy made before its source's references were set would keep them missing).
void FinishOutermostLoad(Cache& c) {
    c.finishing = true;
    while (!c.postponed.empty()) {
        std::vector<PostponedRef> batch = std::move(c.postponed);
        c.postponed.clear();
        for (const PostponedRef& p : batch) {
            if (p.owner.Get() == nullptr) continue;
            std::string error;
            bool becauseBad = false;
            Object* o = resources_internal::LoadForReference(p.path, p.type->accepts, error, becauseBad);
            if (o != nullptr) {
                p.type->setRef(p.address, o);
                continue;
            }
            const std::string line = p.file + ": " + p.where + ": expected " + DescribeValueType(*p.type) +
                                     ", got " + log::Quoted(p.path) + ": " + error;
            log::Error(line);
            // Kept with the file that holds it, so that the content check reports it too.
            for (const auto& f : c.files) {
                if (f->object.get() != p.owner.Get()) continue;
                f->faults.push_back(line);
                if (!becauseBad) f->ownFaults.push_back(line);
            }
        }
    }
    if (c.copiedEarly) {
        for (size_t i = 0; i < c.copies.size(); ++i) {
            const SceneObject* source = c.copies[i].source.Get();
            SceneObject* copy = c.copies[i].copy.Get();
            if (source != nullptr && copy != nullptr) CopyFieldValues(*source, *copy);
        }
    }
    c.copies.clear();
    c.copiedEarly = false;
    c.finishing = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void Resources::SetContentRoot(const std::filesystem::path& contentDir) {
    Clear();
    TheCache().contentRoot = contentDir;
}

const std::filesystem::path& Resources::ContentRoot() {
    const fs::path& root = TheCache().contentRoot;
    // An empty root would quietly read content from the working folder instead.
    if (root.empty()) {
        throw std::logic_error(
            "Resources: no content folder was set; the app names it at start-up with SetContentRoot");
    }
    return root;
}

void Resources::Clear() {
    Cache& c = TheCache();
    // Moved out first: a destructor that asks the cache for something finds it empty.
    std::vector<std::unique_ptr<CachedFile>> files = std::move(c.files);
    c.files.clear();
    c.byPath.clear();
    c.texts.clear();
    c.postponed.clear();
    c.copies.clear();
    files.clear();
}

Object* Resources::Load(std::string_view path) {
    return LoadMatching(path, [](Object* o) { return o; });
}

Object* Resources::LoadMatching(std::string_view path, Matcher match) {
    Cache& c = TheCache();
    std::string normal, error;
    if (!NormalisePath(path, false, normal, error)) {
        log::Error("Resources.Load: " + error);
        return nullptr;
    }
    const auto* files = FilesAt(c, normal);
    if (files == nullptr) return nullptr;
    for (CachedFile* f : *files) {
        if (Object* o = LoadFile(c, *f)) {
            if (Object* m = match(o)) return m;
        }
    }
    return nullptr;
}

std::vector<Object*> Resources::LoadAllMatching(std::string_view folder, Matcher match, unsigned kinds) {
    Cache& c = TheCache();
    std::vector<Object*> out;
    std::string normal, error;
    if (!NormalisePath(folder, true, normal, error)) {
        log::Error("Resources.LoadAll: " + error);
        return out;
    }
    std::vector<CachedFile*> matching;
    for (CachedFile* f : ListFolder(c, normal)) {
        if ((KindOf(c, f->extension) & kinds) != 0) matching.push_back(f);
    }
    for (CachedFile* f : matching) {
        if (Object* o = LoadFile(c, *f)) {
            if (Object* m = match(o)) out.push_back(m);
        }
    }
    return out;
}

std::vector<DataAsset*> Resources::LoadAllOfType(const TypeInfo& type, std::string_view folder) {
    std::vector<DataAsset*> out;
    for (Object* o : LoadAllMatching(
             folder, [](Object* x) { return x; }, kAssets)) {
        if (type.IsInstance(o)) out.push_back(static_cast<DataAsset*>(o));
    }
    return out;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    Cache& c = TheCache();
    std::string normal, error;
    if (!NormalisePath(path, false, normal, error)) {
        log::Error("Resources.LoadText: " + error);
        return std::nullopt;
    }
    if (const auto it = c.texts.find(normal); it != c.texts.end()) return it->second;
    std::optional<std::string> found;
    for (const char* ext : kTextExtensions) {
        const fs::path file = ResourceRoot() / (normal + ext);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) continue;
        std::string text;
        if (resources_internal::InsideContentFolder(file, error) &&
            ReadFileLimited(file, kMaxAuthoredFileBytes, text, error)) {
            found = std::move(text);
        } else {
            log::Error(resources_internal::DisplayName("resources/" + normal + ext) + ": " + error);
        }
        break;
    }
    c.texts.emplace(normal, found);
    return found;
}

void Resources::AddLoader(std::string_view extension, FileLoader loader) {
    std::string ext(extension);
    if (!ext.empty() && ext.front() != '.') ext.insert(ext.begin(), '.');
    TheCache().loaders[ext] = std::move(loader);
}

// ---------------------------------------------------------------------------------------------

namespace resources_internal {

std::string DisplayName(std::string_view relativeToContent) {
    fs::path root = Resources::ContentRoot().lexically_normal();
    std::string name = root.filename().string();
    if (name.empty()) name = root.parent_path().filename().string();
    if (name.empty()) name = "content";
    return AuthoredName(name + "/" + std::string(relativeToContent));
}

bool InsideContentFolder(const fs::path& file, std::string& error) {
    std::error_code ec;
    const fs::path real = fs::canonical(file, ec);
    const fs::path root = ec ? fs::path() : fs::canonical(Resources::ContentRoot(), ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return false;
    }
    const fs::path inside = real.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") {
        error = "a symbolic link to " + log::Quoted(real.string()) + ", outside the content folder (refused)";
        return false;
    }
    return true;
}

void PreloadForNesting(std::string_view path) {
    Cache& c = TheCache();
    std::string normal, error;
    // Past the depth limit the build says why, once, when it nests the template itself.
    if (c.loading.size() >= kMaxLoadDepth || !NormalisePath(path, false, normal, error)) return;
    if (const auto* files = FilesAt(c, normal)) {
        for (CachedFile* f : *files) {
            if (f->extension == ".prefab" && f->state == FileState::Unread) LoadFile(c, *f);
        }
    }
}

void NoteNestedCopy(const ObjectTemplate& source, SceneObject& copy) {
    Cache& c = TheCache();
    if (!c.loading.empty() || c.finishing)
        c.copies.push_back({Ref<SceneObject>(&source.Root()), Ref<SceneObject>(&copy)});
}

bool ShouldPostpone(std::string_view path) {
    Cache& c = TheCache();
    if (!AnyBuilding(c)) return false;
    std::string normal, error;
    if (!NormalisePath(path, false, normal, error)) return false;
    const auto* files = FilesAt(c, normal);
    if (files == nullptr) return false;
    return std::none_of(files->begin(), files->end(), [](const CachedFile* f) {
        return f->state == FileState::Loaded || f->state == FileState::Resolving;
    });
}

void PostponeReference(Object* owner, void* address, const ValueType& type, std::string path,
                       std::string file, std::string where) {
    Cache& c = TheCache();
    c.postponed.push_back(
        {Ref<Object>(owner), address, &type, std::move(path), std::move(file), std::move(where)});
    // Copies of the file made before the reference is set are copied again at the end.
    c.copiedEarly = true;
}

Object* LoadForReference(std::string_view path, const std::function<bool(const Object*)>& accepts,
                         std::string& error, bool& becauseBad) {
    Cache& c = TheCache();
    becauseBad = false;
    std::string normal;
    if (!NormalisePath(path, false, normal, error)) return nullptr;
    const auto* files = FilesAt(c, normal);
    bool bad = false;
    bool building = false;
    Object* other = nullptr;
    if (files != nullptr) {
        for (CachedFile* f : *files) {
            if (KindOf(c, f->extension) == 0) continue;
            Object* o = LoadFile(c, *f);
            if (o == nullptr) {
                (f->state == FileState::Building ? building : bad) = true;
                continue;
            }
            if (Object* m = MatchReference(o, accepts)) return m;
            other = o;
        }
    }
    if (other != nullptr) {
        error = "that resource is a " + ClassName(*other);
    } else if (building) {
        error = "that resource is still being built (a template nested in it refers back to it)";
    } else if (bad) {
        error = "that resource is bad (see its own faults)";
        becauseBad = true;
    } else {
        error = "no resource has that path";
    }
    return nullptr;
}

const ObjectTemplate* LoadForNesting(std::string_view path, std::string& error, bool& becauseBad) {
    Cache& c = TheCache();
    becauseBad = false;
    std::string normal;
    if (!NormalisePath(path, false, normal, error)) return nullptr;
    CachedFile* file = nullptr;
    if (const auto* files = FilesAt(c, normal)) {
        for (CachedFile* f : *files) {
            if (f->extension == ".prefab") file = f;
        }
    }
    if (file == nullptr) {
        error = "no template " + log::Quoted(normal) + " (resources/" + AuthoredName(normal) + ".prefab)";
        return nullptr;
    }
    if (file->state == FileState::Building) {
        // Building it led back to it. While a file is being built only nesting loads others
        // (references wait, see ShouldPostpone), so every step of this chain is a nesting.
        std::string chain;
        bool on = false;
        for (const CachedFile* f : c.loading) {
            on = on || f == file;
            if (on) chain += AuthoredName(f->resourcePath) + " -> ";
        }
        error = "the template " + log::Quoted(normal) + " nests itself: " + chain + AuthoredName(normal);
        return nullptr;
    }
    // Built, its references still being set (it refers to a file that nests it): copied now and
    // again once the outermost load has set everything.
    if (file->state == FileState::Resolving) c.copiedEarly = true;
    Object* o = LoadFile(c, *file);
    if (o == nullptr) {
        becauseBad = file->state == FileState::Failed;
        error = file->state == FileState::Failed
                    ? "the nested template " + log::Quoted(normal) + " is bad (see its own faults)"
                    : "templates nest more than " + std::to_string(kMaxLoadDepth) + " levels deep";
        return nullptr;
    }
    return static_cast<ObjectTemplate*>(o);
}

std::vector<std::string> LoadEveryAuthoredFile(size_t& count) {
    Cache& c = TheCache();
    std::vector<std::string> faults;
    count = 0;
    std::vector<CachedFile*> authored;
    for (CachedFile* f : ListFolder(c, "")) {
        if (f->extension == ".asset" || f->extension == ".prefab") authored.push_back(f);
    }
    for (CachedFile* f : authored)
        LoadFile(c, *f);
    count = authored.size();
    // Collected afterwards: a file loaded first as another's reference reports its faults here.
    // A file refused only because a file it uses is bad adds nothing: that file says why.
    for (const auto& f : c.files)
        faults.insert(faults.end(), f->ownFaults.begin(), f->ownFaults.end());
    return faults;
}

}  // namespace resources_internal
}  // namespace platform
