/*
 * Hands the name to getaddrinfo, reads the first entry of the list it returns and prints that
 * entry's address before the list is freed; a failing step throws.
 */
#include "shooter/core/net/Resolve.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <stdexcept>

namespace XGame {

std::string FirstAddress(const std::string& host) {
  if (host.empty()) throw std::runtime_error("no host name");
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); rc != 0 || !found) {
    throw std::runtime_error("cannot resolve " + host + ": " + ::gai_strerror(rc));
  }
  // INET6_ADDRSTRLEN counts the terminator and is long enough for IPv4 text too.
  char text[INET6_ADDRSTRLEN] = {};
  const void* where = found->ai_family == AF_INET6
                          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
                          : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
  const int family = found->ai_family;
  // `where` points into the list, so the text is made first and the outcome kept until the list is
  // freed.
  const bool ok = ::inet_ntop(family, where, text, sizeof text) != nullptr;
  ::freeaddrinfo(found);
  if (!ok) throw std::runtime_error("no address for " + host);
  return text;
}

}  // namespace XGame
