/*
 * Drives libcurl one step per frame and leaves finished bodies in memory or on disk. Start() sets
 * up a handle and lists the request in `running_`; network requests join the shared multi handle,
 * file URLs go to a job on the file worker. RunStep() moves them on and passes each completed
 * result to Finish(), which picks the error text. A successful fetch to a file needs one more
 * worker job to flush and rename it, and a later step marks it done. A listed request leaves the
 * list through Stop().
 */
#include "platform/web/web_transfers.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/engine.h"
#include "platform/device/file_worker.h"
#include "platform/web/web_request.h"
#include "platform/web/web_transfer_internal.h"

namespace platform {

namespace {

// Adds to the whole name, so "a/map.png" gives "a/map.png.part": the same folder, which lets the
// final rename replace the target in one step.
std::filesystem::path PartPath(const std::filesystem::path& target) {
    std::filesystem::path part = target;
    part += ".part";
    return part;
}

// Creates the ".part" file fresh: whatever stood at its name (a link, an old partial file) goes
// first, and O_NOFOLLOW|O_EXCL make sure nothing put there meanwhile is written through.
int CreatePartFile(const std::filesystem::path& part, std::string& error) {
    if (::unlink(part.c_str()) != 0 && errno != ENOENT) {
        error = "cannot replace " + part.string() + ": " + std::strerror(errno);
        return -1;
    }
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) error = "cannot create " + part.string() + ": " + std::strerror(errno);
    return fd;
}

}  // namespace

WebTransfers& WebTransfers::Get() {
    // Lives for the process: its service entry stays across resets.
    static WebTransfers* transfers = [] {
        auto* made = new WebTransfers();
        Engine::Get().AddService(FrameStep::OutsideWorld, *made, ServiceLifetime::Permanent);
        return made;
    }();
    return *transfers;
}

WebTransfers::WebTransfers() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

WebTransfers::~WebTransfers() {
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    curl_global_cleanup();
}

// On failure, returns false with the request done and its error set. The early failures come
// before `transfer_` is set, so they clean up for themselves; the last one leaves that to Stop().
bool WebTransfers::Start(WebRequest& request) {
    auto transfer = std::make_unique<WebRequest::Transfer>();
    auto fail = [&request](std::string error) {
        request.done_ = true;
        request.error_ = std::move(error);
        return false;
    };
    if (!request.options_.toFile.empty()) {
        transfer->partPath = PartPath(request.options_.toFile);
        std::string error;
        transfer->fd = CreatePartFile(transfer->partPath, error);
        if (transfer->fd < 0) return fail(error);
    }
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        transfer->CloseFile();
        if (!transfer->partPath.empty()) ::unlink(transfer->partPath.c_str());
        return fail("the transfer could not be set up");
    }
    transfer->easy = easy;
    const bool secure = WebRequest::Transfer::StartsWithNoCase(request.url_, "https:");
    curl_easy_setopt(easy, CURLOPT_URL, request.url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // A request that starts on https can only be sent on to https. One that starts on http may go
    // to either, so a chain from http to https and back to http is caught by Transfer::Header
    // instead.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, request.options_.timeoutSeconds);
    // A timeout of 60 leaves 20 seconds to connect; a timeout of 10 leaves 10.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, std::min(request.options_.timeoutSeconds, 20L));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, request.options_.lowSpeedBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, request.options_.lowSpeedSeconds);
    if (!request.options_.caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.options_.caFile.c_str());
    // Refuses a body whose announced size is too large; Transfer::Write counts the bytes when no
    // size was announced.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.options_.maxBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::Transfer::Header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::Transfer::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request);
    // libcurl keeps this pointer. It stays valid after the move below, because only the owning
    // pointer moves and the Transfer stays where it is.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->curlError);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &request);
    // The callbacks reach their state through `request.transfer_`, so it must be set before the
    // handle can run.
    request.transfer_ = std::move(transfer);
    if (WebRequest::Transfer::StartsWithNoCase(request.url_, "file:")) {
        StartFileRead(request);
        running_.push_back(&request);
        return true;
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        Stop(request);
        return fail("the transfer could not be started");
    }
    running_.push_back(&request);
    return true;
}

// Gives the handle to a FileRead shared with the worker job. The callbacks and the error buffer
// are pointed away from the request, because it may be destroyed while the worker still reads; the
// job's own shared pointer keeps the FileRead alive.
void WebTransfers::StartFileRead(WebRequest& request) {
    WebRequest::Transfer& transfer = *request.transfer_;
    auto read = std::make_shared<FileRead>();
    // With `easy` null in the transfer, ReleaseEasy() leaves the worker's handle alone.
    read->easy = std::exchange(transfer.easy, nullptr);
    read->fd = transfer.fd;
    read->maxBytes = request.options_.maxBytes;
    curl_easy_setopt(read->easy, CURLOPT_WRITEFUNCTION, &FileRead::Write);
    curl_easy_setopt(read->easy, CURLOPT_WRITEDATA, read.get());
    curl_easy_setopt(read->easy, CURLOPT_HEADERFUNCTION, &FileRead::IgnoreHeader);
    curl_easy_setopt(read->easy, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(read->easy, CURLOPT_ERRORBUFFER, read->curlError);
    transfer.fileRead = read;
    FileWorker::Shared().Post([read] { read->Perform(); });
}

// Called once the step has seen Read, when the worker no longer writes to the FileRead. The
// results go where a network transfer would have left them, so Finish() treats both alike.
void WebTransfers::TakeFileRead(WebRequest& request) {
    WebRequest::Transfer& transfer = *request.transfer_;
    FileRead& read = *transfer.fileRead;
    request.body_ = std::move(read.body);
    request.received_ = read.received;
    transfer.capped = read.capped;
    transfer.writeError = std::move(read.writeError);
    std::memcpy(transfer.curlError, read.curlError, sizeof transfer.curlError);
    // Copied first, because `read` may refer to freed memory after the reset.
    const int result = read.result;
    transfer.fileRead.reset();
    Finish(request, result);
}

void WebTransfers::ReleaseEasy(WebRequest::Transfer& transfer) {
    if (transfer.easy == nullptr) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
}

// Ends a request at whatever stage it is: on the network, with the worker or being flushed. It
// does nothing when no transfer is left, and leaves `done_` to the caller. It erases from
// `running_`, so a loop over that list must allow for it.
void WebTransfers::Stop(WebRequest& request) {
    WebRequest::Transfer* transfer = request.transfer_.get();
    if (transfer == nullptr) return;
    // The handle goes first, so that no callback can write to the file after it is closed.
    ReleaseEasy(*transfer);
    if (transfer->fileRead) {
        // Only the name goes here, while the file is still open: whoever closes it frees its blocks,
        // the worker when it is still reading, and a new request may take the name at once.
        if (!transfer->partPath.empty()) ::unlink(transfer->partPath.c_str());
        transfer->partPath.clear();
        int reading = FileRead::Reading;
        // This exchange settles who closes the file. If the worker is still reading, it finds
        // Cancelled and closes it, so `fd` is dropped here; if the worker has already set Read,
        // the exchange fails and CloseFile() below does it.
        if (transfer->fileRead->state.compare_exchange_strong(reading, FileRead::Cancelled))
            transfer->fd = -1;
    }
    if (transfer->flush) {
        // The flushing thread owns the file now; it removes it instead of storing it.
        transfer->flush->cancelled.store(true);
    } else {
        transfer->CloseFile();
        if (!transfer->partPath.empty()) ::unlink(transfer->partPath.c_str());
    }
    request.transfer_.reset();
    std::erase(running_, &request);
}

void WebTransfers::RunStep() {
    if (running_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    // Resuming delivers what libcurl held back at once, as this frame's first share.
    for (size_t i = running_.size(); i-- > 0;) {
        // The loop runs backwards because Stop() may erase this entry: with three requests,
        // removing index 2 leaves 1 and 0 where they were.
        WebRequest& request = *running_[i];
        WebRequest::Transfer& transfer = *request.transfer_;
        if (transfer.flush) {
            if (transfer.flush->done.load(std::memory_order_acquire)) {
                request.error_ = transfer.flush->error;
                transfer.partPath.clear();  // stored or removed by the flush
                if (!request.error_.empty()) request.body_.clear();
                transfer.flush.reset();
                Stop(request);
                request.done_ = true;
            }
            continue;
        }
        if (transfer.fileRead) {
            if (transfer.fileRead->state.load(std::memory_order_acquire) == FileRead::Read)
                TakeFileRead(request);
            continue;
        }
        transfer.frameBytes = 0;
        if (transfer.paused && transfer.easy != nullptr) {
            // Cleared before the call, since resuming may run Transfer::Write at once, and that
            // sets it again when the budget is used up.
            transfer.paused = false;
            curl_easy_pause(transfer.easy, CURLPAUSE_CONT);
        }
    }
    int active = 0;
    curl_multi_perform(multi, &active);
    // Start writing what this frame received to disk now, so that the final flush of a finished
    // transfer has little left to wait for.
    for (WebRequest* request : running_) {
        WebRequest::Transfer& transfer = *request->transfer_;
        // Offset 0 with length 0 covers the file to its end, and the call does not wait for the
        // writing to complete. Files filled by the worker are skipped, as their `frameBytes` stays
        // 0.
        if (transfer.fd >= 0 && transfer.frameBytes > 0)
            ::sync_file_range(transfer.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        // Finish() removes the handle, which invalidates the message, so the result is passed by
        // value.
        Finish(*static_cast<WebRequest*>(owner), static_cast<int>(message->data.result));
    }
}

// Picks the most specific cause first. A callback that stops the transfer makes libcurl report a
// plain write error, so the flags it left are checked before the code. With a cap of 100, 90 bytes
// received and 20 more arriving, 110 is over the cap: `capped` is set and the cap is what gets
// reported.
void WebTransfers::Finish(WebRequest& request, int code) {
    WebRequest::Transfer& transfer = *request.transfer_;
    const auto result = static_cast<CURLcode>(code);
    long status = 0;
    // Read before the handle is released; a file URL has no handle here and keeps status 0.
    if (transfer.easy != nullptr) curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    request.status_ = status;
    std::string error;
    if (transfer.capped || result == CURLE_FILESIZE_EXCEEDED) {
        error = "the body is larger than its cap of " + std::to_string(request.options_.maxBytes) + " bytes";
    } else if (!transfer.refusedRedirect.empty()) {
        error = transfer.refusedRedirect;
    } else if (result == CURLE_UNSUPPORTED_PROTOCOL && transfer.wentSecure) {
        error = "refused a redirect from https to another scheme";
        if (transfer.curlError[0] != '\0') error += std::string(" (") + transfer.curlError + ")";
    } else if (result == CURLE_OPERATION_TIMEDOUT &&
               std::string_view(transfer.curlError).starts_with("Operation too slow")) {
        // libcurl gives the same code for a stall and for the overall timeout, so the start of its
        // message tells them apart.
        error = "the transfer stalled: below " + std::to_string(request.options_.lowSpeedBytesPerSecond) +
                " bytes a second for " + std::to_string(request.options_.lowSpeedSeconds) + " s";
    } else if (!transfer.writeError.empty()) {
        error = "cannot write " + transfer.partPath.string() + ": " + transfer.writeError;
    } else if (result != CURLE_OK) {
        error = curl_easy_strerror(result);
        if (transfer.curlError[0] != '\0') error += std::string(" (") + transfer.curlError + ")";
    } else if (status >= 400) {
        // To libcurl an answer of 404 is a completed transfer, so the status needs its own check.
        error = "HTTP status " + std::to_string(status);
    }
    if (error.empty() && transfer.fd >= 0) {
        ReleaseEasy(transfer);
        transfer.flush = std::make_shared<FileFlush>();
        // On the file worker: in order with the cache's own file work, which may read the stored
        // file next, and never left running when the process ends.
        FileWorker::Shared().Post([flush = transfer.flush, fd = transfer.fd, part = transfer.partPath,
                                   target = request.options_.toFile] {
            // The job works on copies, because the request may be destroyed before it runs.
            std::string failure;
            if (::fsync(fd) != 0) failure = "cannot write " + part.string() + ": " + std::strerror(errno);
            ::close(fd);
            // A cancel that arrives after this check is too late, and the file is still stored.
            if (!failure.empty() || flush->cancelled.load()) {
                ::unlink(part.c_str());
            } else if (::rename(part.c_str(), target.c_str()) != 0) {
                failure = "cannot store " + target.string() + ": " + std::strerror(errno);
                ::unlink(part.c_str());
            }
            flush->error = std::move(failure);
            // Pairs with the acquire load in RunStep(), so a step that sees `done` also sees
            // `error`.
            flush->done.store(true, std::memory_order_release);
        });
        // The job closes the file from here on; Stop() must not close the same number, which may
        // belong to another file by then.
        transfer.fd = -1;
        return;  // done at a later step, once the file is stored
    }
    // A failed request keeps no partial body or error page in memory; Stop() removes the ".part"
    // file.
    if (!error.empty()) request.body_.clear();
    request.error_ = std::move(error);
    Stop(request);
    request.done_ = true;
}

}  // namespace platform
