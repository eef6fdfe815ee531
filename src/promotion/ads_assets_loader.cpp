/*
 * Takes itself out of the scene on creation, which leaves the work to OnDisable: it unloads the
 * held packages and, with a promotion server set, reaches for the downloader and drops this
 * loader's handlers from its events.
 */
#include "promotion/ads_assets_loader.h"

#include "gate/outward_addresses.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"

namespace Orvelle::Bellmast {

void AdsAssetsLoader::OnCreate() { platform::Engine::Get().Destroy(this); }

void AdsAssetsLoader::OnDisable() {
    if (downDatas) {
        for (auto& entry : downDatas->datas) {
            // An entry whose package was not opened has a null bundle, and the list itself may be
            // null, hence both checks.
            if (entry.bundle) entry.bundle->Unload();
        }
    }
    // Without a promotion server there is nothing to cache: no downloader, no cache folder.
    if (Orvelle::Tools::OutwardAddresses::Get().promotionServer.empty()) return;
    AssetsDownloader* downloader = AssetsDownloader::Instance();
    if (downloader == nullptr) return;
    downloader->downloadPartCompleted.Remove(
        AssetsDownloader::DownloadEvent::Handler::Bind<&AdsAssetsLoader::DownloadCompleted>(this));
    downloader->downloadFailed.Remove(
        AssetsDownloader::DownloadEvent::Handler::Bind<&AdsAssetsLoader::DownloadFailed>(this));
}

void AdsAssetsLoader::DownloadCompleted(std::string, AssetsDownloader::DatasRef datas) {
    // A null list leaves the held one in place, so OnDisable can still unload its packages.
    if (datas) downDatas = std::move(datas);
}

void AdsAssetsLoader::DownloadFailed(std::string, AssetsDownloader::DatasRef) {}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::AdsAssetsLoader, "Orvelle.Bellmast.AdsAssetsLoader", platform::Component);
