#pragma once
// `WebRequest`: one fetch of an http, https or file URL, progressed by the frame (step 1, the
// outside world) without ever blocking it. Start it, then read IsDone() on later frames.
//
//   auto request = platform::WebRequest::Get(url, {.maxBytes = 1 << 20});
//   co_await platform::Until{[&] { return request->IsDone(); }};
//   if (request->Succeeded()) Use(request->Body());
//
// Only http, https and file URLs are accepted; redirects may lead to http and https only (never
// from a server to a local file), and once a transfer went over https no redirect takes it back
// to plain http. Certificates are verified. A body that grows past `maxBytes` is stopped while it
// streams, never read whole first. An HTTP status of 400 or more is a failure. A transfer that
// stays below `lowSpeedBytesPerSecond` for `lowSpeedSeconds` is stopped as stalled, so that a
// line that went quiet does not hold its request until the whole timeout.
//
// With `toFile`, the body streams to `<toFile>.part` (created fresh; a symbolic link or anything
// else at that name is replaced, never followed) and is renamed over `toFile` only when the fetch
// succeeded: a failed, capped or cancelled fetch leaves the old `toFile` as it was and no partial
// file. The folder must exist. Body() is empty then. The finished file is flushed to disk and
// renamed off the main thread, so the request is done a few frames after its last byte. A file URL
// is read whole on the file worker (platform/device/file_worker.h), after the file work given to it
// before, and is done at the first frame after that.
//
// Destroying a request cancels it (one destroyed while its file is being flushed may still store
// it). Requests live on the main thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct WebRequestOptions {
    std::size_t maxBytes = 16u << 20;   // the largest body accepted
    std::filesystem::path toFile = {};  // empty: the body is kept in memory
    long timeoutSeconds = 60;           // the whole transfer, connection included
    // A slow home line stays well above 1 kB/s; one below it for half a minute has stalled.
    long lowSpeedBytesPerSecond = 1024;
    long lowSpeedSeconds = 30;
    // Certificate authorities to trust instead of the system's (a PEM file); empty: the system's.
    std::filesystem::path caFile = {};
};

class WebRequest {
  public:
    // Starts a GET of `url`. A URL that cannot be fetched (bad scheme, empty) gives a request that
    // is already done and failed, with its error.
    static std::unique_ptr<WebRequest> Get(std::string_view url, WebRequestOptions options = {});

    // A request that is already done and failed with `error` (a fetch refused before it starts).
    static std::unique_ptr<WebRequest> Failed(std::string_view url, std::string error);

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Url() const { return url_; }
    bool IsDone() const { return done_; }
    // Done, with no error.
    bool Succeeded() const { return done_ && error_.empty(); }
    // Empty while running and on success; otherwise one line saying what failed.
    const std::string& Error() const { return error_; }
    // The HTTP status (0 for file URLs and before an answer).
    long Status() const { return status_; }
    // The body received so far (memory requests).
    std::span<const std::byte> Body() const;
    std::string_view BodyText() const { return body_; }
    // Hands the body over (the request keeps an empty one).
    std::string TakeBody() { return std::move(body_); }
    std::size_t BytesReceived() const { return received_; }

    // Internals of the transfer service (web_transfers.cpp).
    struct Transfer;

  private:
    WebRequest() = default;
    friend struct Transfer;
    friend class WebTransfers;

    std::string url_;
    WebRequestOptions options_;
    std::string body_;
    std::size_t received_ = 0;
    long status_ = 0;
    bool done_ = false;
    std::string error_;
    std::unique_ptr<Transfer> transfer_;
};

}  // namespace platform
