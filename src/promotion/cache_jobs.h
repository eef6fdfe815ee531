#pragma once
// The download cache's file work, run on the file worker (platform/device/file_worker.h) so that
// no frame reads, checks, renames or removes a package. Every job takes what it needs by value and
// reports by its result; none logs.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/asset_package.h"

namespace Orvelle::Bellmast {

// A package opened by a job, or why it was not.
struct OpenedPackage {
    std::shared_ptr<platform::AssetPackage> package;  // null when refused
    std::string error;                                // why it was refused
    int version = -1;                                 // of the cached manifest beside it
};

// The suffix of a package downloaded but not yet checked, beside the cached package.
inline constexpr const char* kStagedSuffix = ".download";
// A second name of a download's partial file, held so that dropping the partial file on the frame
// only removes a name while the worker frees its blocks.
inline constexpr const char* kHeldSuffix = ".held";

// Opens the cached package at `file` (a plain file, at most `maxBytes`) and reads the version of
// its manifest `file` + ".manifest". A cached package that cannot be opened is removed with its
// manifest, so that the next newer list fetches it again.
OpenedPackage OpenCachedPackage(const std::string& file, std::size_t maxBytes,
                                platform::AssetPackageLimits limits);

// Opens the downloaded `staged` file and reads every entry through; only a package that passes
// replaces `file` (by a rename) and then gets `manifest` stored as its manifest. A refused one is
// removed and leaves `file` and its manifest as they were.
OpenedPackage InstallPackage(const std::string& staged, const std::string& file, const std::string& manifest,
                             std::size_t maxBytes, platform::AssetPackageLimits limits);

// The text of the plain file `file` (never through a link); empty when there is none.
std::string ReadCachedText(const std::string& file);

// Gives the partial file `part` the second name `held` (replacing an old one).
void HoldPartialFile(const std::string& part, const std::string& held);

// Removes the files (missing ones are no fault).
void RemoveFiles(const std::vector<std::string>& files);

// Removes the files below `folder` (depth first) last read more than `days` days ago (UTC).
// Folders and links stay; links are never followed.
void RemoveFilesUnreadFor(const std::string& folder, int days);

// Replaces the content of `file`; empty, or why it could not.
std::string StoreFile(const std::string& file, const std::string& content);

}  // namespace Orvelle::Bellmast
