#pragma once
// Internal to the web library: what one running WebRequest holds of libcurl and of its file.

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/web/web_request.h"

namespace platform {

// What one running request holds of libcurl and of its file.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    int fd = -1;                     // the ".part" file of a request to a file
    std::filesystem::path partPath;  // empty for memory requests
    bool capped = false;             // the body passed maxBytes
    std::string writeError;          // the ".part" file could not be written
    char curlError[CURL_ERROR_SIZE] = {};

    static size_t Write(char* data, size_t size, size_t count, void* user) {
        auto& request = *static_cast<WebRequest*>(user);
        Transfer& self = *request.transfer_;
        const size_t bytes = size * count;
        if (request.received_ + bytes > request.options_.maxBytes) {
            self.capped = true;
            return 0;  // stops the transfer
        }
        if (self.fd >= 0) {
            size_t written = 0;
            while (written < bytes) {
                const ssize_t n = ::write(self.fd, data + written, bytes - written);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    self.writeError = std::strerror(errno);
                    return 0;
                }
                written += static_cast<size_t>(n);
            }
        } else {
            request.body_.append(data, bytes);
        }
        request.received_ += bytes;
        return bytes;
    }

    void CloseFile() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

}  // namespace platform
