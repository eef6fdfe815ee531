#pragma once
// `AdsAssetsLoader`: the promotion loader. This app builds no promotion area from downloaded
// packages, so the loader removes itself as it is created, requesting nothing. Its removal closes
// whatever packages it holds and, when the outward addresses (gate/outward_addresses.h) name a
// promotion server, makes the downloader exist, which sets up and cleans the download cache. With
// no server set (as shipped) it makes nothing: no cache folder, no file touched, nothing sent.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "promotion/assets_downloader.h"

namespace Orvelle::Bellmast {

class AdsAssetsLoader : public platform::Component {
  public:
    // The packages it holds open.
    AssetsDownloader::DatasRef downDatas = std::make_shared<AssetsDownloader::DownloadDatas>();

  protected:
    void OnCreate() override;
    void OnDisable() override;

  private:
    // The downloader's events; this app never subscribes them, and removal unsubscribes them.
    void DownloadCompleted(std::string path, AssetsDownloader::DatasRef datas);
    void DownloadFailed(std::string path, AssetsDownloader::DatasRef datas);
};

}  // namespace Orvelle::Bellmast
