#pragma once
// `FTPHelper`: a small blocking FTP client for one server account. Every call makes one request
// (binary, passive, the account's credentials), blocks until the server answers, logs any failure
// and returns; nothing is retried.
//
// The password is sent only in the login, never in an address: no log line or error text holds it
// (a `host` that carries credentials of its own is logged without them). Transfer logging is off.
// A download streams to `<localFile>.part` and replaces `localFile` only when it completed, so a
// failed download leaves the old file and no partial one.

#include <optional>
#include <string>
#include <vector>

namespace Orvelle::Bellmast {

class FTPHelper {
  public:
    // `hostIP` is the server's address with its scheme ("ftp://127.0.0.1:2121").
    FTPHelper(std::string hostIP, std::string userName, std::string password);

    // RETR: the remote file into `localFile` (created or replaced).
    void Download(const std::string& remoteFile, const std::string& localFile);
    // STOR: the content of `localFile` to the remote file.
    void Upload(const std::string& remoteFile, const std::string& localFile);
    // MKD
    void CreateDirectory(const std::string& newDirectory);
    // RNFR and RNTO: `newFileName` is the new name, relative to the login folder.
    void Rename(const std::string& currentFileNameAndPath, const std::string& newFileName);
    // DELE
    void Delete(const std::string& deleteFile);
    // MDTM: the modification time as the server gives it (yyyyMMddHHmmss, UTC). Empty after a
    // failed request; nothing when the server gave no time.
    std::optional<std::string> GetFileCreatedDateTime(const std::string& fileName);
    // SIZE: the size in bytes, as decimal text. Empty after a failed request; nothing when the
    // server gave no size.
    std::optional<std::string> GetFileSize(const std::string& fileName);
    // NLST and LIST: the lines of the listing, then one empty string (so a failed or empty listing
    // is {""}).
    std::vector<std::string> DirectoryListSimple(const std::string& directory);
    std::vector<std::string> DirectoryListDetailed(const std::string& directory);

    static inline const int bufferSize = 2048;

  private:
    std::vector<std::string> Listing(const std::string& directory, bool namesOnly);

    std::string host;
    std::string user;
    std::string pass;
};

}  // namespace Orvelle::Bellmast
