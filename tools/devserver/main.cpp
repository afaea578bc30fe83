// kestrel-devserver: the game's backend API on this machine, for local play and tests.
//
//   kestrel-devserver [--host 127.0.0.1] [--port 8787] [--db devserver.sqlite]
//                     [--config tools/devserver/config.json] [--cert FILE --key FILE]
//                     [--dev-admin] [--quiet]
//
// Plain HTTP is served on loopback addresses only; any other address needs --cert and --key.
// --port 0 picks a free port. The first line on stdout names the address being served.

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/Json.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace {

// An empty cert and key select plain HTTP.
struct Arguments {
  std::string host = "127.0.0.1";
  int port = 8787;
  std::string db = "devserver.sqlite";
  std::string config = KESTREL_DEVSERVER_DEFAULT_CONFIG;
  std::string cert;
  std::string key;
  bool devAdmin = false;
  bool quiet = false;
};

// Returns the exit status for a bad command line, so callers can return its result directly;
// failures after parsing use 1.
int Usage(const char* message) {
  std::fprintf(stderr,
               "kestrel-devserver: %s\n"
               "usage: kestrel-devserver [--host ADDRESS] [--port N] [--db FILE|:memory:]\n"
               "                         [--config FILE] [--cert FILE --key FILE] [--dev-admin]"
               " [--quiet]\n",
               message);
  return 2;
}

bool IsLoopbackAddress(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Advances the loop's own index, so the value is not read as an option on the next round. As
    // the last argument, an option has no value and `out` is left alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc)
        return false;
      out = argv[++i];
      return true;
    };
    std::string port;
    // Reads the value of whichever text option this is; the whole condition is true only when that
    // value is missing. `a` still holds the option's name afterwards, which is why the last branch
    // below must exclude these five names from the unknown ones.
    if (a == "--host"     ? !value(args.host)
        : a == "--db"     ? !value(args.db)
        : a == "--config" ? !value(args.config)
        : a == "--cert"   ? !value(args.cert)
        : a == "--key"    ? !value(args.key)
                          : false)
      return Usage(("missing value after " + a).c_str());
    if (a == "--port") {
      if (!value(port))
        return Usage("missing value after --port");
      char* end = nullptr;
      const long p = std::strtol(port.c_str(), &end, 10);
      // Rejects empty text, trailing characters such as "80x", and numbers out of range. A number
      // too large for long is clamped by strtol and so fails the upper bound.
      if (end == port.c_str() || *end != '\0' || p < 0 || p > 65535)
        return Usage("--port must be a number in 0..65535");
      args.port = static_cast<int>(p);
    } else if (a == "--dev-admin") {
      args.devAdmin = true;
    } else if (a == "--quiet") {
      args.quiet = true;
    } else if (a == "--help" || a == "-h") {
      Usage("the game's backend for local play");
      return 0;
    } else if (a != "--host" && a != "--db" && a != "--config" && a != "--cert" && a != "--key") {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  // Either option alone counts as asking for TLS, so that the next test can catch a missing
  // partner.
  const bool tls = !args.cert.empty() || !args.key.empty();
  if (tls && (args.cert.empty() || args.key.empty()))
    return Usage("--cert and --key go together");
  if (!tls && !IsLoopbackAddress(args.host))
    return Usage("plain HTTP is only served on loopback addresses; give --cert and --key");

  std::ifstream configFile(args.config);
  if (!configFile) {
    std::fprintf(stderr, "kestrel-devserver: the configuration \"%s\" cannot be read\n",
                 args.config.c_str());
    return 1;
  }
  std::stringstream text;
  text << configFile.rdbuf();
  auto config = kestrel::platform::ParseJson(text.str(), args.config);
  if (!config) {
    std::fprintf(stderr, "kestrel-devserver: %s\n", config.error().message.c_str());
    return 1;
  }
  // The configuration is checked before the database is opened, so a bad document does not leave a
  // new database file behind.
  if (auto valid = kestrel::devserver::DevServer::ValidateConfig(*config); !valid) {
    std::fprintf(stderr, "kestrel-devserver: %s: %s\n", args.config.c_str(),
                 valid.error().message.c_str());
    return 1;
  }
  auto store = kestrel::devserver::DevStore::Open(args.db);
  if (!store) {
    std::fprintf(stderr, "kestrel-devserver: %s\n", store.error().message.c_str());
    return 1;
  }

  // SIGINT and SIGTERM end the server through a thread of their own, so the stop is an ordinary
  // call and not work done inside a signal handler.
  sigset_t stopSignals;
  // Threads inherit the signal mask of the thread that starts them. Blocking here, before the
  // stopper and the listener start, keeps both signals pending until sigwait takes them; otherwise
  // their default action would end the process.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::unique_ptr<httplib::Server> server;
  if (tls) {
    auto secure = std::make_unique<httplib::SSLServer>(args.cert.c_str(), args.key.c_str());
    if (!secure->is_valid()) {
      std::fprintf(stderr, "kestrel-devserver: the certificate or key could not be loaded\n");
      return 1;
    }
    server = std::move(secure);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  kestrel::devserver::DevServerOptions options;
  options.devAdmin = args.devAdmin;
  options.logRequests = !args.quiet;
  // The API object keeps a reference to the store, which is declared earlier and therefore
  // destroyed later.
  kestrel::devserver::DevServer api(**store, std::move(*config), options);
  api.Install(*server);

  // Binding is separate from listening so that the actual port, including one picked for port 0,
  // is known and printed before requests are served.
  const int port = args.port == 0 ? server->bind_to_any_port(args.host)
                                  : (server->bind_to_port(args.host, args.port) ? args.port : -1);
  if (port < 0) {
    std::fprintf(stderr, "kestrel-devserver: cannot listen on %s:%d\n", args.host.c_str(),
                 args.port);
    return 1;
  }
  // An IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" is shown
  // as "[::1]".
  const std::string shownHost =
      args.host.find(':') != std::string::npos ? "[" + args.host + "]" : args.host;
  std::printf("kestrel-devserver: listening on %s://%s:%d/\n", tls ? "https" : "http",
              shownHost.c_str(), port);
  // Output to a pipe is buffered, so without the flush a program waiting for this line might not
  // see it.
  std::fflush(stdout);

  std::atomic<bool> signalled{false};
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // Set before stop(), so when the listener returns because of that stop, the main thread
    // already sees the flag and sends no second signal.
    signalled = true;
    while (!server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server->stop();
  });
  server->listen_after_bind();
  if (!signalled)  // the listener ended on an error: wake the stopper so it can finish
    pthread_kill(stopper.native_handle(), SIGTERM);
  // The stopper uses local variables of main by reference, so it has to end before they go away.
  stopper.join();
  return 0;
}
