#pragma once
// `AssetsResources`: keeps a content item's resource files in the download cache (the
// downloader's cache folder). Each name of `files` is fetched from `link` + name and stored at the
// cache folder + name; `Load()` then marks the item loaded and runs `onLoad`.
//
// Enabled with `mustRedownload` set (the start), it downloads; `Redownload()` deletes the cached
// files first and downloads again. Only a file that arrived clears `mustRedownload`; one of several
// is enough. A file that fails is logged ("Couldn't load file " and its address) and the others go
// on; `Load()` runs at the end in any case. A name that is not a plain file name is refused with a
// log line and never fetched, stored or deleted. Bodies stream to disk, capped at `maxFileBytes`;
// a failed fetch leaves the older copy in place.
//
// One download runs at a time (`started`); a download stopped because the object went inactive
// lets the next one start.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/device/file_worker.h"

namespace Orvelle::Bellmast {

class AssetsResources : public platform::Component {
  public:
    // Authored settings.
    std::vector<std::string> files;
    platform::EventList onReload;
    platform::EventList onLoad;
    // The base address of the files, ending in its separator; given by code (SetLink).
    std::string link;

    // State.
    bool loaded = false;
    bool mustRedownload = true;
    bool started = false;

    // The largest file accepted.
    std::size_t maxFileBytes = 64u << 20;

    const std::vector<std::string>& Files() const { return files; }
    void SetLink(const std::string& value) { link = value; }
    // A difference of versions: non-zero deletes and fetches the files again, zero loads them.
    void SetVersionDifference(int value);

    // Deletes the cached files and, when active, downloads them again.
    virtual void Redownload();
    // Marks the item loaded and runs onLoad.
    virtual void Load();

    // The cache folder, or empty (with one log line) when this run caches nothing.
    static std::string CacheFolder();

  protected:
    void OnEnable() override;

  private:
    platform::Routine Download();

    std::shared_ptr<platform::FileTask<bool>> removal;  // of the cached files, by Redownload()
};

}  // namespace Orvelle::Bellmast
