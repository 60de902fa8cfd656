/*
 * Makes a self-signed certificate and its key by running openssl in a private temporary folder,
 * which the destructor removes with its contents.
 */
#include "tests/support/Certificate.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "tests/support/Peers.h"

namespace trevik::test {

TestCertificate::TestCertificate() {
  // mkdtemp replaces the X's in place, so the path needs a writable string and holds the real
  // folder name afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "trevik-cert-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  dir_ = pattern;
  cert_ = dir_ + "/cert.pem";
  key_ = dir_ + "/key.pem";
  RunTool({TREVIK_OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
           "-nodes", "-keyout", key_, "-out", cert_, "-days", "2", "-subj", "/CN=localhost", "-addext",
           "subjectAltName=DNS:localhost"},
          "");
  if (!std::filesystem::exists(cert_)) throw std::runtime_error("openssl could not make a test certificate");
}

TestCertificate::~TestCertificate() {
  // With an error_code a failed removal does not throw, which in a destructor would end the
  // process.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

}  // namespace trevik::test
