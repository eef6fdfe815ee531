/*
 * Checks the scheme and characters of a URL, then either returns a request that is already done
 * with an error or hands it to WebTransfers, which fills it in over later frames.
 */
#include "platform/web/web_request.h"

#include "platform/web/web_transfer_internal.h"
#include "platform/web/web_transfers.h"

namespace platform {

namespace {

bool HasFetchableScheme(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "file://"}) {
        if (url.size() > scheme.size() && WebRequest::Transfer::StartsWithNoCase(url, scheme)) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<WebRequest> WebRequest::Get(std::string_view url, WebRequestOptions options) {
    std::unique_ptr<WebRequest> request(new WebRequest());
    request->url_ = std::string(url);
    request->options_ = std::move(options);
    if (!HasFetchableScheme(url)) {
        request->done_ = true;
        request->error_ = "only http, https and file URLs can be fetched";
        return request;
    }
    for (char c : url) {
        // Without the cast, a byte of 0x80 or more would be negative where char is signed and
        // count as a control character.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            request->done_ = true;
            request->error_ = "the URL holds a control character";
            return request;
        }
    }
    WebTransfers::Get().Start(*request);
    return request;
}

std::unique_ptr<WebRequest> WebRequest::Failed(std::string_view url, std::string error) {
    std::unique_ptr<WebRequest> request(new WebRequest());
    request->url_ = std::string(url);
    request->done_ = true;
    // Succeeded() takes an empty error for success, so a failure needs some text.
    request->error_ = error.empty() ? "the fetch was refused" : std::move(error);
    return request;
}

WebRequest::~WebRequest() {
    // WebTransfers holds a raw pointer to a running request and must drop it here.
    if (transfer_) WebTransfers::Get().Stop(*this);
}

std::span<const std::byte> WebRequest::Body() const {
    return {reinterpret_cast<const std::byte*>(body_.data()), body_.size()};
}

}  // namespace platform
