#pragma once
// A throw-away TLS certificate for loopback test servers.

#include <string>

namespace trevik::test {

// A self-signed certificate for "localhost" (and only that name), made with the openssl
// command in a fresh temporary folder that goes away with it. Clients trust it by naming
// certFile() as an extra CA file.
class TestCertificate {
 public:
  TestCertificate();
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  const std::string& certFile() const { return cert_; }
  const std::string& keyFile() const { return key_; }
  const std::string& folder() const { return dir_; }

 private:
  std::string dir_, cert_, key_;
};

}  // namespace trevik::test
