#pragma once
// What a failed content operation carries (AsyncOperationHandle::OperationException).

#include <stdexcept>
#include <string>

namespace engine {

class ContentException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A key that no registered catalog knows (or knows with no asset of the asked type).
class InvalidKeyException : public ContentException {
 public:
  InvalidKeyException(std::string key, const std::string& message)
      : ContentException(message), key_(std::move(key)) {}
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// A bundle whose bytes are not what they were made as: a file that does not open as an
// archive, a member that fails its check or cannot be read. What a refused bundle (a member
// that leaves it, a link) or a missing member throws is not this: fetching it again gives the
// same bundle.
class BundleDamagedException : public ContentException {
 public:
  using ContentException::ContentException;
};

// A download that failed: no connection, an HTTP error, a cut transfer, a size or hash that
// does not match, a refused URL.
class RemoteProviderException : public ContentException {
 public:
  RemoteProviderException(std::string url, long httpStatus, const std::string& detail)
      : ContentException("Download of " + url + " failed: " + detail),
        url_(std::move(url)),
        httpStatus_(httpStatus) {}
  const std::string& url() const { return url_; }
  // The HTTP status when the server answered, else 0.
  long httpStatus() const { return httpStatus_; }

 private:
  std::string url_;
  long httpStatus_;
};

}  // namespace engine
