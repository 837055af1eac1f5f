#include "support/browser.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace tavlorn::testing {

namespace {

constexpr int kSeconds = 60;  // for any one reply

std::string decodeBase64(const std::string& text) {
  std::string bytes;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    if (c >= '0' && c <= '9') digit = c - '0' + 52;
    if (c == '+') digit = 62;
    if (c == '/') digit = 63;
    if (digit < 0) continue;
    value = (value << 6) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((value >> bits) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Browser::missing() {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
    return "chromium is not installed (Debian: apt-get install chromium)";
  }
  return {};
}

Browser::Browser() {
  int in[2];
  int out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) {
    ADD_FAILURE() << "no pipe for the browser";
    return;
  }
  const std::string profile = "--user-data-dir=" + profile_.path();
  const std::string errors = profile_.at("errors.txt");
  pid_ = ::fork();
  if (pid_ == 0) {
    // Out of the way of 3 and 4 first, then onto them.
    const int reads = ::fcntl(in[0], F_DUPFD, 10);
    const int writes = ::fcntl(out[1], F_DUPFD, 10);
    ::dup2(reads, 3);
    ::dup2(writes, 4);
    const int log = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(log, 1);
    ::dup2(log, 2);
    for (int fd = 5; fd < 256; ++fd) ::close(fd);
    std::vector<const char*> arguments = {"chromium",
                                          "--headless",
                                          "--disable-gpu",
                                          "--disable-quic",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync",
                                          "--hide-scrollbars",
                                          "--remote-debugging-pipe",
                                          profile.c_str()};
    // As root Chromium refuses to start without it.
    if (::geteuid() == 0) arguments.push_back("--no-sandbox");
    arguments.push_back("about:blank");
    arguments.push_back(nullptr);
    ::execvp("chromium", const_cast<char* const*>(arguments.data()));
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  toBrowser_ = in[1];
  fromBrowser_ = out[0];
  const Json target = call("Target.createTarget", "{\"url\":\"about:blank\"}", false);
  const Json attached =
      call("Target.attachToTarget",
           "{\"targetId\":" + jsonString(target["targetId"].string) + ",\"flatten\":true}", false);
  session_ = attached["sessionId"].string;
  call("Page.enable", "{}");
}

Browser::~Browser() {
  if (pid_ <= 0) return;
  if (toBrowser_ >= 0) {
    const std::string close =
        "{\"id\":" + std::to_string(nextId_++) + ",\"method\":\"Browser.close\",\"params\":{}}";
    (void)!::write(toBrowser_, close.c_str(), close.size() + 1);
  }
  for (int waited = 0; waited < 100; ++waited) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    ::usleep(50000);
  }
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ::close(toBrowser_);
  ::close(fromBrowser_);
}

Json Browser::receive(int seconds) {
  for (;;) {
    const std::size_t end = received_.find('\0');
    if (end != std::string::npos) {
      std::string error;
      Json message = parseJson(std::string_view(received_).substr(0, end), &error);
      received_.erase(0, end + 1);
      EXPECT_EQ(error, "") << "a message of the browser that is no JSON";
      return message;
    }
    pollfd ready{fromBrowser_, POLLIN, 0};
    if (::poll(&ready, 1, seconds * 1000) <= 0) return {};
    char buffer[65536];
    const ssize_t got = ::read(fromBrowser_, buffer, sizeof buffer);
    if (got <= 0) return {};
    received_.append(buffer, static_cast<std::size_t>(got));
  }
}

Json Browser::call(const std::string& method, const std::string& params, bool toPage) {
  if (toBrowser_ < 0) return {};
  const int id = nextId_++;
  std::string message =
      "{\"id\":" + std::to_string(id) + ",\"method\":\"" + method + "\",\"params\":" + params;
  if (toPage) message += ",\"sessionId\":" + jsonString(session_);
  message += "}";
  message.push_back('\0');
  for (std::size_t sent = 0; sent < message.size();) {
    const ssize_t wrote = ::write(toBrowser_, message.data() + sent, message.size() - sent);
    if (wrote <= 0) {
      ADD_FAILURE() << "the browser took no " << method << ": "
                    << readFile(profile_.at("errors.txt"));
      return {};
    }
    sent += static_cast<std::size_t>(wrote);
  }
  for (;;) {
    Json reply = receive(kSeconds);
    if (reply.kind == Json::Kind::kNull) {
      ADD_FAILURE() << "no reply of the browser to " << method << ": "
                    << readFile(profile_.at("errors.txt"));
      return {};
    }
    if (!reply.has("id")) {
      events_.push_back(std::move(reply));
      continue;
    }
    if (reply["id"].number != id) continue;
    if (reply.has("error")) {
      ADD_FAILURE() << method << ": " << reply["error"]["message"].string;
      return {};
    }
    return reply["result"];
  }
}

void Browser::waitForEvent(const std::string& method) {
  for (std::size_t i = 0;;) {
    for (; i < events_.size(); ++i) {
      if (events_[i]["method"].string == method) {
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        return;
      }
    }
    Json message = receive(kSeconds);
    if (message.kind == Json::Kind::kNull) {
      ADD_FAILURE() << "the browser sent no " << method;
      return;
    }
    if (!message.has("id")) events_.push_back(std::move(message));
  }
}

void Browser::open(const std::string& url, int width, int height, const std::string& scheme) {
  call("Emulation.setDeviceMetricsOverride",
       "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
           ",\"deviceScaleFactor\":1,\"mobile\":" + (width < 600 ? "true" : "false") + "}");
  call("Emulation.setEmulatedMedia",
       "{\"features\":[{\"name\":\"prefers-color-scheme\",\"value\":" + jsonString(scheme) + "}]}");
  events_.clear();
  call("Page.navigate", "{\"url\":" + jsonString(url) + "}");
  waitForEvent("Page.loadEventFired");
}

Json Browser::evaluate(const std::string& expression) {
  const Json result =
      call("Runtime.evaluate", "{\"expression\":" + jsonString(expression) +
                                   ",\"returnByValue\":true,\"awaitPromise\":true}");
  if (result.has("exceptionDetails")) {
    ADD_FAILURE() << "the page's script failed: " << expression << "\n"
                  << result["exceptionDetails"]["text"].string;
    return {};
  }
  if (!result.has("result")) return {};
  const Json& value = result["result"];
  return value.has("value") ? value["value"] : Json{};
}

void Browser::type(const std::string& text) {
  for (const char c : text) {
    if (c == '\b') {
      for (const char* type : {"keyDown", "keyUp"}) {
        call("Input.dispatchKeyEvent",
             std::string("{\"type\":\"") + type +
                 "\",\"key\":\"Backspace\",\"code\":\"Backspace\",\"windowsVirtualKeyCode\":8}");
      }
    } else {
      call("Input.insertText", "{\"text\":" + jsonString(std::string(1, c)) + "}");
    }
  }
}

void Browser::screenshot(const std::string& path) {
  const Json shot = call("Page.captureScreenshot", "{\"format\":\"png\"}");
  std::ofstream(path, std::ios::binary) << decodeBase64(shot["data"].string);
}

}  // namespace tavlorn::testing
