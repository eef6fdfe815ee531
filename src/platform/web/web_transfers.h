#pragma once
// `WebTransfers`: the frame service that moves every running WebRequest forward, once per frame at
// the outside-world step. Each step reads and writes only what the sockets hold already (libcurl's
// multi interface), so no step waits for the network. A file URL is read on the file worker
// (platform/device/file_worker.h), so no step waits for the disk either. It registers itself on
// first use and stays for the process; with no transfer running its step does nothing.

#include <cstddef>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/web/web_request.h"

namespace platform {

class WebTransfers final : public FrameService {
  public:
    static WebTransfers& Get();

    // Transfers running now.
    std::size_t Running() const { return running_.size(); }

    void RunStep() override;

    // Internal (web_request.cpp).
    bool Start(WebRequest& request);
    void Stop(WebRequest& request);

  private:
    WebTransfers();
    ~WebTransfers() override;
    void Finish(WebRequest& request, int code);
    // A file URL is read whole on the file worker; the step takes the finished body.
    void StartFileRead(WebRequest& request);
    void TakeFileRead(WebRequest& request);
    void ReleaseEasy(WebRequest::Transfer& transfer);

    void* multi_ = nullptr;
    std::vector<WebRequest*> running_;
};

}  // namespace platform
