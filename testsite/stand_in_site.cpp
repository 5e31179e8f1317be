/*
 * Runs two loopback servers, plain and TLS, each with an accept thread that starts one thread per
 * connection. A connection thread handshakes, reads one request, records it, answers it from the
 * route table (404 when no route matches, 500 when a handler throws) and closes. One mutex guards
 * the routes, the recorded requests, the connection list and the stopping flag. Stop sets the
 * flag, shuts down live connections, wakes the waits, joins the accept threads and then the
 * connection threads. Connection threads that have finished are joined by the accept loops as they
 * go.
 */
#include "testsite/stand_in_site.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include <openssl/ssl.h>

#include "testsite/certificate.h"
#include "testsite/http_wire.h"
#include "testsite/socket_stream.h"
#include "testsite/sockets.h"

namespace quorvane::testsite {
namespace {

struct SslCtxFree {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};

// toupper is given an unsigned char to keep bytes above 127 valid, and the result keys routes so
// that "get" and "GET" match.
std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

struct StandInSite::Impl {
  struct Route {
    Handler handler;                        // empty for a fixed answer
    std::shared_ptr<const Response> fixed;  // shared so big bodies are not copied per request
  };
  struct Connection {
    SocketHandle socket = kNoSocket;  // kNoSocket once the connection's thread has closed it
    std::thread thread;
    // Set by the connection's own thread, under the mutex, as its last step; ReapFinished joins
    // only entries that have it set.
    bool done = false;
  };
  struct Listener {
    SocketHandle socket = kNoSocket;
    int port = 0;
    bool secure = false;
    std::thread thread;
  };

  Certificate certificate;
  // Stays null when there is no certificate or when OpenSSL rejects the certificate or key; then
  // no HTTPS listener starts and HttpsPort stays 0.
  std::unique_ptr<SSL_CTX, SslCtxFree> tls;
  Listener plain;
  Listener secure;
  // Shared by both accept loops; the single Raise in Stop wakes both of them.
  WakeSignal wake;

  mutable std::mutex mutex;  // guards everything below
  std::condition_variable stopSignal;
  bool stopping = false;
  // Keyed by the upper-cased method and the exact path; a second Route call with the same key
  // replaces the first.
  std::map<std::pair<std::string, std::string>, Route> routes;
  std::vector<RecordedRequest> requests;
  // A std::list, so the Connection that a Serve thread holds by reference keeps its address while
  // other entries are added or spliced out.
  std::list<Connection> connections;

  void Start() {
    if (certificate.certificate) {
      tls.reset(SSL_CTX_new(TLS_server_method()));
      if (tls && (SSL_CTX_use_certificate(tls.get(), certificate.certificate.get()) != 1 ||
                  SSL_CTX_use_PrivateKey(tls.get(), certificate.key.get()) != 1)) {
        tls.reset();
      }
    }
    plain.socket = ListenOnLoopback(plain.port);
    if (plain.socket != kNoSocket) plain.thread = std::thread([this] { AcceptLoop(plain); });
    secure.secure = true;
    if (tls) {
      secure.socket = ListenOnLoopback(secure.port);
      if (secure.socket != kNoSocket) secure.thread = std::thread([this] { AcceptLoop(secure); });
    }
  }

  // Sockets are shut down under the mutex because Serve closes its socket under the same mutex, so
  // a socket is never shut down after its thread has closed it. Listener threads are joined before
  // the list is swapped out, so no connection is added after the swap.
  void Stop() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
      for (Connection& connection : connections) {
        if (connection.socket != kNoSocket) ShutdownBoth(connection.socket);
      }
    }
    stopSignal.notify_all();
    wake.Raise();
    for (Listener* listener : {&plain, &secure}) {
      if (listener->thread.joinable()) listener->thread.join();
      if (listener->socket != kNoSocket) CloseSocket(listener->socket);
    }
    // No new connection can start now; wait for the running ones to notice.
    std::list<Connection> remaining;
    {
      std::lock_guard lock(mutex);
      remaining.swap(connections);
    }
    for (Connection& connection : remaining) {
      if (connection.thread.joinable()) connection.thread.join();
    }
  }

  void AcceptLoop(Listener& listener) {
    for (;;) {
      // The one-second limit makes the loop check `stopping` at least once a second, even when the
      // wake signal could not be made.
      const bool waiting = WaitForConnection(listener.socket, &wake, std::chrono::seconds(1));
      {
        std::lock_guard lock(mutex);
        if (stopping) return;
      }
      // Runs on every pass, time-outs included, so a finished connection thread is joined within
      // about a second.
      ReapFinished();
      if (!waiting) continue;
      // A client that connects and never speaks must not hold a thread forever.
      const SocketHandle socket = AcceptConnection(listener.socket, std::chrono::seconds(30));
      if (socket == kNoSocket) continue;
      std::lock_guard lock(mutex);
      // Checked again under the lock Stop takes to set the flag: a new connection either joins the
      // list before Stop shuts connections down, or is closed here.
      if (stopping) {
        CloseSocket(socket);
        return;
      }
      Connection& connection = connections.emplace_back();
      connection.socket = socket;
      bool isSecure = listener.secure;
      // `connection` is captured by reference; this holds because list nodes never move and an
      // entry leaves the list only after its thread has set `done`.
      connection.thread = std::thread(
          [this, &connection, socket, isSecure] { Serve(connection, socket, isSecure); });
    }
  }

  void ReapFinished() {
    std::list<Connection> finished;
    {
      std::lock_guard lock(mutex);
      for (auto it = connections.begin(); it != connections.end();) {
        auto next = std::next(it);
        if (it->done) finished.splice(finished.end(), connections, it);
        it = next;
      }
    }
    for (Connection& connection : finished)
      connection.thread.join();
  }

  // With isSecure the stream gets the TLS context and Handshake runs TLS; otherwise the context is
  // null and Handshake does no TLS. A failed handshake or unreadable request skips straight to
  // closing.
  void Serve(Connection& connection, SocketHandle socket, bool isSecure) {
    auto stream = std::make_unique<SocketStream>(socket, isSecure ? tls.get() : nullptr);
    if (stream->Handshake()) {
      if (auto request = ReadRequest(*stream, isSecure)) {
        std::shared_ptr<const Response> response = Answer(*request);
        bool head = Upper(request->method) == "HEAD";
        // The pause callback returns false as soon as Stop sets the flag; e.g. with a 200 ms pause
        // and Stop 50 ms in, it returns false after 50 ms, while a pause that ends without a stop
        // returns true.
        WriteResponse(*stream, *response, head, [this](std::chrono::milliseconds pause) {
          std::unique_lock lock(mutex);
          return !stopSignal.wait_for(lock, pause, [this] { return stopping; });
        });
        stream->Finish();
      }
    }
    std::lock_guard lock(mutex);
    stream.reset();  // closes the socket while Stop() cannot be shutting it down
    connection.socket = kNoSocket;
    connection.done = true;
  }

  // Only the record and the route lookup happen under the mutex; the route is copied out so the
  // handler runs unlocked and may call Route or Requests itself.
  std::shared_ptr<const Response> Answer(const RecordedRequest& request) {
    Route route;
    bool found = false;
    {
      std::lock_guard lock(mutex);
      // Recorded before answering, so a client that has its answer always finds the record.
      requests.push_back(request);
      auto it = routes.find({Upper(request.method), request.path});
      if (it != routes.end()) {
        route = it->second;
        found = true;
      }
    }
    if (!found) {
      Response missing;
      missing.status = 404;
      missing.contentType = "text/plain";
      missing.body = "Not Found";
      return std::make_shared<const Response>(std::move(missing));
    }
    if (route.fixed) return route.fixed;
    // Any exception from a handler becomes a 500, so the connection thread still finishes normally
    // and sets `done`.
    try {
      return std::make_shared<const Response>(route.handler(request));
    } catch (...) {
      Response failed;
      failed.status = 500;
      failed.contentType = "text/plain";
      failed.body = "handler failed";
      return std::make_shared<const Response>(std::move(failed));
    }
  }
};

StandInSite::StandInSite() : StandInSite(MakeSelfSignedCertificate()) {}

StandInSite::StandInSite(Certificate served) : impl_(std::make_unique<Impl>()) {
  impl_->certificate = std::move(served);
  // Sockets are readied before Start opens listeners, so on Linux SIGPIPE is already ignored when
  // the first answer is written.
  PrepareSockets();
  impl_->Start();
}

StandInSite::~StandInSite() { impl_->Stop(); }

void StandInSite::Route(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard lock(impl_->mutex);
  // Taken under the mutex because connection threads look routes up while serving.
  impl_->routes[{Upper(method), path}] = Impl::Route{std::move(handler), nullptr};
}

void StandInSite::Route(const std::string& method, const std::string& path, Response fixed) {
  std::lock_guard lock(impl_->mutex);
  impl_->routes[{Upper(method), path}] =
      Impl::Route{nullptr, std::make_shared<const Response>(std::move(fixed))};
}

int StandInSite::HttpPort() const { return impl_->plain.port; }
int StandInSite::HttpsPort() const { return impl_->secure.port; }
std::string StandInSite::HttpHost() const { return "127.0.0.1:" + std::to_string(HttpPort()); }
std::string StandInSite::HttpsHost() const { return "127.0.0.1:" + std::to_string(HttpsPort()); }
const std::string& StandInSite::CertificatePem() const { return impl_->certificate.pem; }

std::vector<RecordedRequest> StandInSite::Requests() const {
  std::lock_guard lock(impl_->mutex);
  // Returns a copy made under the mutex, so the caller's vector is not changed by requests that
  // arrive later.
  return impl_->requests;
}

void StandInSite::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace quorvane::testsite
