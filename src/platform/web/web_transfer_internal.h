#pragma once
// Internal to the web library: what one running WebRequest holds of libcurl and of its file.

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/web_request.h"

namespace platform {

// What one running request holds of libcurl and of its file.
// What one transfer may receive in one frame's step: 2 MB, 120 MB/s at 60 frames a second.
inline constexpr std::size_t kFrameBudgetBytes = 2u << 20;

// The last step of a transfer to a file, on the file worker so that no frame waits for the
// disk: flush the ".part" file, then rename it over the target (or remove it when cancelled).
struct FileFlush {
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};
    std::string error;  // written before `done`
};

// Writes all of `data` to `fd`; false (and `error`) when the file could not take it.
inline bool WriteWhole(int fd, const char* data, std::size_t bytes, std::string& error) {
    std::size_t written = 0;
    while (written < bytes) {
        const ssize_t n = ::write(fd, data + written, bytes - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// A file URL's body, read on the file worker: libcurl reads a local file in one call, which no
// frame may wait for. The worker owns everything here until `state` leaves Reading; the frame takes
// the results once it is Read. A request cancelled while reading drops the ".part" file's name
// itself; the worker closes the file.
struct FileRead {
    enum State { Reading, Read, Cancelled };
    std::atomic<int> state{Reading};
    CURL* easy = nullptr;  // set up by the frame, used and cleaned up by the worker
    int fd = -1;           // the ".part" file of a request to a file
    std::size_t maxBytes = 0;
    // Written by the worker, read by the frame once Read.
    std::string body;
    std::size_t received = 0;
    bool capped = false;
    std::string writeError;
    int result = 0;  // a CURLcode
    char curlError[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<FileRead*>(user);
        const size_t bytes = size * count;
        if (self.state.load(std::memory_order_relaxed) == Cancelled) return 0;
        if (self.received + bytes > self.maxBytes) {
            self.capped = true;
            return 0;
        }
        if (self.fd >= 0) {
            if (!WriteWhole(self.fd, data, bytes, self.writeError)) return 0;
        } else {
            self.body.append(data, bytes);
        }
        self.received += bytes;
        return bytes;
    }
    static size_t IgnoreHeader(char*, size_t size, size_t count, void*) { return size * count; }

    // The job: reads the whole file, then hands the results to the frame, or closes the partial
    // file when the request was cancelled meanwhile.
    void Perform() {
        if (state.load() != Cancelled) result = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        easy = nullptr;
        int reading = Reading;
        if (state.compare_exchange_strong(reading, Read, std::memory_order_acq_rel)) return;
        if (fd >= 0) ::close(fd);
    }
    ~FileRead() {
        if (easy != nullptr) curl_easy_cleanup(easy);  // a job dropped as the process ends
    }
};

struct WebRequest::Transfer {
    CURL* easy = nullptr;
    int fd = -1;                         // the ".part" file of a request to a file
    std::filesystem::path partPath;      // empty for memory requests
    bool capped = false;                 // the body passed maxBytes
    bool paused = false;                 // took its share of this frame; resumes at the next
    bool wentSecure = false;             // some answer came over https
    std::string refusedRedirect;         // why a redirect was refused
    std::size_t frameBytes = 0;          // received in this frame's step
    std::shared_ptr<FileFlush> flush;    // set once the body is complete, until the file is stored
    std::shared_ptr<FileRead> fileRead;  // a file URL's body, while the worker reads it
    std::string writeError;              // the ".part" file could not be written
    char curlError[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto& request = *static_cast<WebRequest*>(user);
        Transfer& self = *request.transfer_;
        const size_t bytes = size * count;
        if (self.frameBytes >= kFrameBudgetBytes) {
            // A frame takes a bounded share, so that a fast line never makes a long frame.
            self.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        self.frameBytes += bytes;
        if (request.received_ + bytes > request.options_.maxBytes) {
            self.capped = true;
            return 0;  // stops the transfer
        }
        if (self.fd >= 0) {
            if (!WriteWhole(self.fd, data, bytes, self.writeError)) return 0;
        } else {
            request.body_.append(data, bytes);
        }
        request.received_ += bytes;
        return bytes;
    }

    // Sees every header line of every answer, redirects included, before libcurl follows one:
    // refuses a redirect that would leave https for plain http.
    static size_t Header(char* data, size_t size, size_t count, void* user) {
        auto& request = *static_cast<WebRequest*>(user);
        Transfer& self = *request.transfer_;
        const size_t bytes = size * count;
        const char* scheme = nullptr;
        curl_easy_getinfo(self.easy, CURLINFO_SCHEME, &scheme);
        if (scheme != nullptr && StartsWithNoCase(scheme, "https")) self.wentSecure = true;
        constexpr std::string_view kLocation = "location:";
        std::string_view line(data, bytes);
        if (!self.wentSecure || !StartsWithNoCase(line, kLocation)) return bytes;
        long status = 0;
        curl_easy_getinfo(self.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status < 300 || status >= 400) return bytes;  // only a redirect is followed
        line.remove_prefix(kLocation.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!StartsWithNoCase(line, "http:")) return bytes;  // relative, or https
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        self.refusedRedirect = "refused a redirect from https to plain http (" + std::string(line) + ")";
        return 0;  // stops the transfer
    }

    static bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
        if (text.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = text[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    }

    void CloseFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

}  // namespace platform
