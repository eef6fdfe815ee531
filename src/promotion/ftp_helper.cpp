#include "promotion/ftp_helper.h"

#include <curl/curl.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/log.h"

namespace Orvelle::Bellmast {

namespace {

constexpr long kConnectTimeoutSeconds = 20;
constexpr long kTimeoutSeconds = 600;

struct CurlDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

size_t AppendToString(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

size_t WriteToFile(char* data, size_t size, size_t count, void* user) {
    return std::fwrite(data, 1, size * count, static_cast<std::FILE*>(user));
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* user) {
    auto* file = static_cast<std::FILE*>(user);
    const size_t read = std::fread(data, 1, size * count, file);
    if (read == 0 && std::ferror(file)) return CURL_READFUNC_ABORT;
    return read;
}

// The credentials an address may carry: everything between the scheme and the last '@' of the
// address ("ftp://user:pa/ss@host" -> "user:pa/ss"). A password may hold '/', so the first '/'
// does not end them.
std::string UserInfo(const std::string& host) {
    const size_t scheme = host.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t at = host.rfind('@');
    if (at == std::string::npos || at < start) return {};
    return host.substr(start, at - start);
}

// `host` without its credentials ("ftp://user:secret@host" -> "ftp://host").
std::string WithoutUserInfo(const std::string& host) {
    const std::string info = UserInfo(host);
    if (info.empty()) return host;
    const size_t start = host.find(info);
    return host.substr(0, start) + host.substr(start + info.size() + 1);
}

std::string Redacted(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
        text.replace(at, secret.size(), "***");
    return text;
}

// Every secret a log line must not hold: the account's password, and the credentials of the host
// address whole and piece by piece (an error about a badly formed address may quote a piece of it;
// pieces shorter than three bytes would mask half of every message).
std::string WithoutSecrets(std::string text, const std::string& host, const std::string& pass) {
    text = Redacted(std::move(text), pass);
    const std::string info = UserInfo(host);
    text = Redacted(std::move(text), info);
    size_t from = 0;
    for (size_t end = 0; from < info.size(); from = end + 1) {
        end = info.find_first_of(":/@", from);
        if (end == std::string::npos) end = info.size();
        if (end - from >= 3) text = Redacted(std::move(text), info.substr(from, end - from));
    }
    return text;
}

// Where `text` holds a control character (below 0x20, or 0x7f); npos when it holds none. A CR or
// LF in an argument would end the command and start another one of the caller's choosing.
size_t ControlCharacterAt(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return i;
    }
    return std::string::npos;
}

std::vector<std::string> JoinedLines(const std::string& body) {
    // Each line read is followed by '|' and the whole is split at '|': the result ends with "".
    std::string joined;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        joined += line + "|";
        start = end + 1;
    }
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t bar = joined.find('|'); bar != std::string::npos; bar = joined.find('|', from)) {
        out.push_back(joined.substr(from, bar - from));
        from = bar + 1;
    }
    out.push_back(joined.substr(from));
    return out;
}

}  // namespace

FTPHelper::FTPHelper(std::string hostIP, std::string userName, std::string password)
    : host(std::move(hostIP)), user(std::move(userName)), pass(std::move(password)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

namespace {

// One request: the common options, then `setup`; false (with the failure logged) when it failed.
bool Perform(const std::string& host, const std::string& user, const std::string& pass,
             const std::string& path, const char* operation, const std::function<void(CURL*)>& setup,
             CURL** kept = nullptr) {
    const std::string url = host + "/" + path;
    auto fail = [&](const std::string& why) {
        platform::log::Error(WithoutSecrets(std::string("FTPHelper: ") + operation + " " +
                                                platform::log::Quoted(WithoutUserInfo(host) + "/" + path) +
                                                " failed: " + why,
                                            host, pass));
        return false;
    };
    // Nothing is sent when any part of the request could carry a command of its own.
    for (const auto& [what, text] : {std::pair{"the host address", &host}, std::pair{"the user name", &user},
                                     std::pair{"the password", &pass}, std::pair{"the path", &path}}) {
        const size_t at = ControlCharacterAt(*text);
        if (at != std::string::npos)
            return fail(std::string("refused: ") + what + " holds a control character at byte " +
                        std::to_string(at));
    }
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    if (!easy) return fail("the request could not be made");
    char error[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(e, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(e, CURLOPT_PASSWORD, pass.c_str());
    curl_easy_setopt(e, CURLOPT_TRANSFERTEXT, 0L);  // binary
    curl_easy_setopt(e, CURLOPT_FTPPORT, nullptr);  // passive
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(FTPHelper::bufferSize));
    curl_easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(FTPHelper::bufferSize));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Discard);  // what a request without a body answers
    setup(e);
    const CURLcode code = curl_easy_perform(e);
    if (code != CURLE_OK) {
        std::string why = curl_easy_strerror(code);
        if (error[0] != '\0') why += std::string(" (") + error + ")";
        return fail(why);
    }
    if (kept != nullptr) *kept = easy.release();
    return true;
}

// A request that only sends commands (MKD, DELE, RNFR/RNTO) after logging in: each is a verb and
// its argument.
bool Commands(const std::string& host, const std::string& user, const std::string& pass,
              const char* operation, const std::vector<std::pair<const char*, std::string>>& commands) {
    std::unique_ptr<curl_slist, SlistDeleter> list;
    for (const auto& [verb, argument] : commands) {
        const size_t at = ControlCharacterAt(argument);
        if (at != std::string::npos) {
            platform::log::Error(WithoutSecrets(
                std::string("FTPHelper: ") + operation + " " + platform::log::Quoted(argument) +
                    " refused: the name holds a control character at byte " + std::to_string(at),
                host, pass));
            return false;
        }
        list.reset(curl_slist_append(list.release(), (std::string(verb) + " " + argument).c_str()));
    }
    return Perform(host, user, pass, "", operation, [&](CURL* e) {
        curl_easy_setopt(e, CURLOPT_QUOTE, list.get());
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    });
}

}  // namespace

void FTPHelper::Download(const std::string& remoteFile, const std::string& localFile) {
    const std::string part = localFile + ".part";
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(part.c_str(), "wbx"));
    if (!file) {
        platform::log::Error("FTPHelper: cannot write " + platform::log::Quoted(part));
        return;
    }
    const bool ok = Perform(host, user, pass, remoteFile, "RETR", [&](CURL* e) {
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteToFile);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, file.get());
    });
    const bool closed = std::fclose(file.release()) == 0;
    if (ok && closed) {
        std::error_code error;
        std::filesystem::rename(part, localFile, error);
        if (!error) return;
        platform::log::Error("FTPHelper: cannot store " + platform::log::Quoted(localFile) + ": " +
                             error.message());
    }
    std::filesystem::remove(part, ignored);
}

void FTPHelper::Upload(const std::string& remoteFile, const std::string& localFile) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(localFile.c_str(), "rb"));
    if (!file) {
        platform::log::Error("FTPHelper: cannot read " + platform::log::Quoted(localFile));
        return;
    }
    Perform(host, user, pass, remoteFile, "STOR", [&](CURL* e) {
        curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(e, CURLOPT_READFUNCTION, &ReadFromFile);
        curl_easy_setopt(e, CURLOPT_READDATA, file.get());
    });
}

void FTPHelper::CreateDirectory(const std::string& newDirectory) {
    Commands(host, user, pass, "MKD", {{"MKD", newDirectory}});
}

void FTPHelper::Rename(const std::string& currentFileNameAndPath, const std::string& newFileName) {
    Commands(host, user, pass, "RENAME", {{"RNFR", currentFileNameAndPath}, {"RNTO", newFileName}});
}

void FTPHelper::Delete(const std::string& deleteFile) {
    Commands(host, user, pass, "DELE", {{"DELE", deleteFile}});
}

std::optional<std::string> FTPHelper::GetFileCreatedDateTime(const std::string& fileName) {
    CURL* kept = nullptr;
    const bool ok = Perform(
        host, user, pass, fileName, "MDTM",
        [](CURL* e) {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(e, CURLOPT_FILETIME, 1L);
        },
        &kept);
    if (!ok) return std::string();
    std::unique_ptr<CURL, CurlDeleter> easy(kept);
    curl_off_t time = -1;
    if (curl_easy_getinfo(kept, CURLINFO_FILETIME_T, &time) != CURLE_OK || time < 0) return std::nullopt;
    const std::time_t seconds = static_cast<std::time_t>(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &utc);
    return std::string(text);
}

std::optional<std::string> FTPHelper::GetFileSize(const std::string& fileName) {
    CURL* kept = nullptr;
    const bool ok = Perform(
        host, user, pass, fileName, "SIZE", [](CURL* e) { curl_easy_setopt(e, CURLOPT_NOBODY, 1L); }, &kept);
    if (!ok) return std::string();
    std::unique_ptr<CURL, CurlDeleter> easy(kept);
    curl_off_t size = -1;
    if (curl_easy_getinfo(kept, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK || size < 0)
        return std::nullopt;
    return std::to_string(size);
}

std::vector<std::string> FTPHelper::Listing(const std::string& directory, bool namesOnly) {
    std::string body;
    std::string path = directory;
    if (!path.empty() && path.back() != '/') path += '/';
    const bool ok = Perform(host, user, pass, path, namesOnly ? "NLST" : "LIST", [&](CURL* e) {
        curl_easy_setopt(e, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &AppendToString);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
    });
    if (!ok) return {""};
    return JoinedLines(body);
}

std::vector<std::string> FTPHelper::DirectoryListSimple(const std::string& directory) {
    return Listing(directory, true);
}

std::vector<std::string> FTPHelper::DirectoryListDetailed(const std::string& directory) {
    return Listing(directory, false);
}

}  // namespace Orvelle::Bellmast
