#pragma once
// `OutwardAddresses`: every address the app may send a parent to or fetch from, in one data asset
// that a packager edits: content/resources/Settings/Addresses.asset. The shipped addresses point
// nowhere real (`*.example`), and the promotion server is empty, so that a fresh install sends
// nothing to anyone.
//
// Components whose authored address is empty take theirs from here when they need it: the store
// page (the rating prompt, the promotion store buttons), the other-apps page (LaunchLink), the
// support mail address (the problem report and the feedback mail). The promotion loader makes the
// download cache only when a promotion server is set.

#include <string>

#include "platform/authoring/data_asset.h"

namespace Orvelle::Tools {

class OutwardAddresses : public platform::DataAsset {
  public:
    static constexpr const char* kResourcePath = "Settings/Addresses";

    std::string storePage;        // the game's page in the store
    std::string otherApps;        // the page of the maker's other apps
    std::string supportMail;      // where problem reports and feedback go
    std::string promotionServer;  // base URL of the promotion server; empty: no promotion at all

    // The shipped settings. When the file is missing or was refused (the content check says why),
    // every address is empty: links then open nothing, and the log says so where one is asked for.
    static const OutwardAddresses& Get();
};

}  // namespace Orvelle::Tools
