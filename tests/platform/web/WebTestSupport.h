// Loopback stand-ins for network failures and the proxy-free environment the web tests need.
#pragma once

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace WebTest {

// A socket on a free loopback port: listening but never accepting (the connection opens, no
// answer ever comes), or bound without listening (connections are refused). The port stays
// taken while the object lives, so no other process can answer on it.
class RawPort {
public:
    explicit RawPort(bool listening) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        if (listening) ::listen(fd, 8);
    }
    ~RawPort() { ::close(fd); }
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;
    std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    int port = 0;

private:
    int fd = -1;
};

// A proxy from the environment must not stand between a test and its local server.
inline void ClearProxyEnvironment() {
    for (const char* v : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(v);
}

} // namespace WebTest
