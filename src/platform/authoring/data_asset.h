#pragma once
// `DataAsset`: an authored object that is not part of a scene (a catalogue, a table, a clip).
// Data assets are read from `*.asset` files under content/resources and owned by the resource
// cache (resources.h); they live until the cache is cleared. A data asset made in memory with
// `new`/`make_unique` is owned by whoever made it.
//
// File form: {"type": "Orvelle.Gloamward.GhostsData", "fields": {"data": [...]}}; fields missing
// from the file keep the values of the class's member initialisers. The asset's name is the
// file's stem.

#include <string>
#include <string_view>

#include "platform/authoring/reflect.h"
#include "platform/core/object.h"

namespace platform {

class DataAsset : public Object {
  public:
    ~DataAsset() override;

    // The resource path it was loaded from ("Catalogues/GhostsData"); empty when made in memory.
    const std::string& ResourcePath() const { return resourcePath_; }

    // Runs once after the asset's fields were read and its references resolved, before anyone
    // else receives the asset. Nothing by default; catalogues build their tables in their own
    // `Init`, which their default-data mechanism calls.
    virtual void OnLoaded() {}

  protected:
    DataAsset() = default;

  private:
    friend struct ResourceCacheAccess;  // sets the resource path
    std::string resourcePath_;
};

}  // namespace platform
