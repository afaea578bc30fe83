/*
 * Runs the development server as a child process and talks to it over HTTP on behalf of the tests.
 * The constructor forks, sends the child's standard output into a pipe and blocks until the first
 * line gives the address; from then on `url()` is what clients connect to, and Stop or the
 * destructor ends the child. The admin half turns each set-up or check into one blocking `Call` on
 * a private transport, and its other methods are thin request builders on top of that. Failures
 * while starting are kept in `error_` and leave `url_` empty, so callers must check `ok()` before
 * they use the address.
 */
#include "tests/backend/DevServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/net/HttpClient.h"
#include "tests/platform/net/TestCertificates.h"

namespace kestrel::testing {

using platform::Json;

DevServerProcess::DevServerProcess(Options options) {
  // Port 0 lets the system choose a free port, so parallel runs do not collide; the chosen one is
  // known only from the line the child prints.
  std::vector<std::string> args = {KESTREL_DEVSERVER_PATH,
                                   "--port",
                                   "0",
                                   "--db",
                                   ":memory:",
                                   "--dev-admin",
                                   "--quiet",
                                   "--config",
                                   KESTREL_DEVSERVER_CONFIG};
  if (options.tls) {
    const TestCertificates& certs = SharedTestCertificates();
    if (!certs.ok) {
      error_ = certs.error;
      return;
    }
    args.insert(args.end(),
                {"--cert", certs.serverCert.string(), "--key", certs.serverKey.string()});
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error_ = "pipe failed";
    return;
  }
  // After the fork the child's standard output is the pipe, and both original descriptors are
  // closed there because the copy made by `dup2` is enough.
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    // `execv` wants mutable, null-terminated pointers. They point into the strings of `args`,
    // which must therefore stay alive and unchanged until the call.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when `execv` fails. `_exit` skips the exit handlers and stdio buffers inherited
    // from the test program, which would otherwise run or be written twice.
    _exit(127);
  }
  // The parent must drop its write end: while it stayed open, a child that died early would never
  // show as end of file on the read end.
  close(pipeFds[1]);
  output_ = pipeFds[0];
  if (pid_ < 0) {
    error_ = "fork failed";
    return;
  }
  // The first line names the address: "kestrel-devserver: listening on http://127.0.0.1:N/".
  std::string line;
  // Up to 10 seconds for a whole line, polled in slices of 100 ms. A read may return part of the
  // line, so the pieces are appended until a newline arrives.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{output_, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0)
      continue;
    char buffer[256];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0)
      break;
    line.append(buffer, static_cast<size_t>(n));
  }
  const size_t at = line.find("listening on ");
  const size_t end = line.find('\n');
  if (at == std::string::npos || end == std::string::npos) {
    error_ = "the development server did not start: \"" + line + "\"";
    return;
  }
  // 13 is the length of "listening on ". With the prefix "kestrel-devserver: " of 19 characters,
  // `at` is 19 and the address runs from position 32 up to the newline.
  url_ = line.substr(at + 13, end - at - 13);
}

DevServerProcess::~DevServerProcess() {
  Stop();
}

// Can be called repeatedly: the process id and the descriptor are set to -1 once released, so the
// destructor does nothing after an explicit Stop. `url_` keeps its value, while `ok()` turns
// false.
void DevServerProcess::Stop() {
  if (pid_ > 0) {
    // A clean stop waits for kept-alive connections; the in-memory data is not worth that wait.
    kill(pid_, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // `waitpid` with `WNOHANG` gives 0 while the child still runs. It is asked every 5 ms for
    // about 300 ms; after that SIGKILL ends the child and the blocking wait reaps it, so no zombie
    // is left.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        break;
      }
      usleep(5000);
    }
    pid_ = -1;
  }
  if (output_ >= 0) {
    close(output_);
    output_ = -1;
  }
}

DevAdmin::DevAdmin(std::string baseUrl) : base_(std::move(baseUrl)) {
  platform::CurlHttpTransportOptions options;
  options.extraCaFile = SharedTestCertificates().caFile.string();
  transport_ = std::make_unique<platform::CurlHttpTransport>(options);
}

DevAdmin::~DevAdmin() = default;

// Blocks until the answer is in. A method name other than the four listed is sent as DELETE, and a
// missing answer comes back with status 0 and a null body.
DevAdmin::Answer DevAdmin::Call(std::string_view method, std::string_view path, const Json& body,
                                std::string_view token) {
  platform::HttpRequest request;
  request.method = method == "GET"     ? platform::HttpMethod::Get
                   : method == "POST"  ? platform::HttpMethod::Post
                   : method == "PATCH" ? platform::HttpMethod::Patch
                   : method == "PUT"   ? platform::HttpMethod::Put
                                       : platform::HttpMethod::Delete;
  request.url = base_ + std::string(path);
  // A null body sends no content at all, while an empty object is sent as JSON.
  if (!body.is_null()) {
    request.body = platform::DumpCompact(body);
    request.contentType = "application/json";
  }
  if (!token.empty())
    request.headers.emplace_back("Authorization", "Bearer " + std::string(token));
  request.timeoutMs = 5000;
  std::optional<platform::HttpResponse> result;
  transport_->Send(std::move(request), [&](const platform::HttpResponse& r) { result = r; });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Nothing else drives this private transport, so the loop has to turn it. The request's own
  // limit of 5 seconds is shorter than the 10 seconds allowed here.
  while (!result && std::chrono::steady_clock::now() < deadline) {
    transport_->Wait(20);
    transport_->Poll();
  }
  Answer answer;
  if (!result)
    return answer;
  answer.status = result->status;
  auto parsed = platform::ParseJson(result->body, "dev server answer");
  // A body that is not JSON is kept as a JSON string, so a test can still look at the text.
  answer.body = parsed ? *parsed : Json(result->body);
  return answer;
}

std::pair<std::string, std::string> DevAdmin::NewPlayer() {
  const std::string token = Call("POST", "api/register", Json::object()).body.value("id_token", "");
  const std::string id = Call("GET", "api/account", nullptr, token).body.value("id", "");
  return {token, id};
}

// `path` comes without its leading slash, as in `Call`, and the slash is added here.
void DevAdmin::Fault(std::string_view method, std::string_view path, int status, std::string body,
                     int delayMs, int times) {
  Call("POST", "dev/faults",
       Json{{"method", std::string(method)},
            {"path", "/" + std::string(path)},
            {"status", status},
            {"body", std::move(body)},
            {"delayMs", delayMs},
            {"times", times}});
}

// Sends neither status nor body, unlike Fault, so just the delay is configured.
void DevAdmin::Delay(std::string_view method, std::string_view path, int delayMs, int times) {
  Call("POST", "dev/faults",
       Json{{"method", std::string(method)},
            {"path", "/" + std::string(path)},
            {"delayMs", delayMs},
            {"times", times}});
}

void DevAdmin::SetClockOffset(int64_t seconds) {
  Call("POST", "dev/clock", Json{{"offsetSeconds", seconds}});
}

void DevAdmin::SetConfig(const Json& config) {
  Call("PUT", "dev/config", config);
}

void DevAdmin::Reset(const Json& config) {
  Call("DELETE", "dev/faults");
  SetClockOffset(0);
  SetConfig(config);
  Call("DELETE", "dev/requests");
}

Json DevAdmin::Requests() {
  return Call("GET", "dev/requests").body["requests"];
}

Json DevAdmin::Account(const std::string& id) {
  return Call("GET", "dev/accounts/" + id).body;
}

// A file that cannot be read or parsed gives an empty object.
Json DefaultDevConfig() {
  std::ifstream in(KESTREL_DEVSERVER_CONFIG);
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = platform::ParseJson(text.str(), KESTREL_DEVSERVER_CONFIG);
  return parsed ? *parsed : Json::object();
}

}  // namespace kestrel::testing
