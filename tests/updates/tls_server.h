// An HTTPS server on a loopback port for the real client: a self-signed certificate for
// 127.0.0.1 (its PEM file is the client's trust store), one thread, one connection at a time.
// Each request is answered by the test's handler, which writes through `Reply` until it is
// done, the client goes away or the server stops.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace pellora::updates::testing {

class TlsServer {
 public:
  class Reply {
   public:
    Reply(TlsServer& server, SSL* ssl) : server_(server), ssl_(ssl) {}
    // False once the client is gone or the server stops.
    bool write(const std::string& bytes) {
      if (server_.stopping_)
        return false;
      const bool ok = SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) > 0;
      if (ok)
        server_.sent_ += bytes.size();
      return ok;
    }
    // Waits `pause` or until the server stops; false when it stops.
    bool pace(std::chrono::milliseconds pause) {
      std::unique_lock lock(server_.mutex_);
      return !server_.wake_.wait_for(lock, pause, [this] { return server_.stopping_.load(); });
    }

   private:
    TlsServer& server_;
    SSL* ssl_;
  };
  using Handler = std::function<void(const std::string& path, Reply& reply)>;

  explicit TlsServer(Handler handler) : handler_(std::move(handler)) {
    // A client that goes away mid-body must cost a failed write, not the test process.
    std::signal(SIGPIPE, SIG_IGN);
    make_certificate();
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listen_fd_, 4);
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~TlsServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
    ::close(listen_fd_);
    SSL_CTX_free(context_);
  }

  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string url(const std::string& path) const { return "https://" + host() + path; }
  std::string ca_file() const { return (dir_ / "server.pem").string(); }
  // Body and header bytes written so far, over every connection.
  std::size_t sent() const { return sent_; }

 private:
  void make_certificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              {NID_basic_constraints, "critical,CA:TRUE"},
                              {NID_key_usage, "critical,digitalSignature,keyCertSign"}}) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
      X509_add_ext(cert, extension, -1);
      X509_EXTENSION_free(extension);
    }
    X509_sign(cert, key, EVP_sha256());
    FILE* pem = std::fopen(ca_file().c_str(), "w");
    PEM_write_X509(pem, cert);
    std::fclose(pem);
    context_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(context_, cert);
    SSL_CTX_use_PrivateKey(context_, key);
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  void serve() {
    while (!stopping_) {
      pollfd waiting{listen_fd_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0)
        continue;
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0)
        continue;
      SSL* ssl = SSL_new(context_);
      SSL_set_fd(ssl, fd);
      std::string request;
      char buffer[4096];
      if (SSL_accept(ssl) > 0) {
        while (request.find("\r\n\r\n") == std::string::npos) {
          const int n = SSL_read(ssl, buffer, sizeof buffer);
          if (n <= 0)
            break;
          request.append(buffer, static_cast<std::size_t>(n));
        }
      }
      if (request.find("\r\n\r\n") != std::string::npos) {
        const auto start = request.find(' ') + 1;
        Reply reply(*this, ssl);
        handler_(request.substr(start, request.find(' ', start) - start), reply);
      }
      SSL_shutdown(ssl);
      SSL_free(ssl);
      ::close(fd);
    }
  }

  Handler handler_;
  pellora::testing::TempDir dir_;
  SSL_CTX* context_ = nullptr;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> sent_{0};
};

}  // namespace pellora::updates::testing
