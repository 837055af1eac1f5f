// Headless Chromium (Debian package chromium), driven through the DevTools
// protocol over the pipe it opens with --remote-debugging-pipe: messages of
// JSON, each ended by a NUL byte, on its descriptors 3 (in) and 4 (out). No
// WebSocket, no package beside the browser itself.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/json.h"
#include "support/temp_dir.h"

namespace tavlorn::testing {

class Browser {
 public:
  // Why no browser can be started here ("" when one can).
  static std::string missing();

  // Starts the browser with a new empty profile; fails the test when it cannot.
  Browser();
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  // Loads `url` into the page, `width` x `height` CSS pixels, with the
  // colour scheme a reader's system prefers ("light", "dark"), and waits
  // for its load event.
  void open(const std::string& url, int width, int height, const std::string& scheme = "light");
  // The value of the JavaScript `expression` in the page (a promise awaited).
  Json evaluate(const std::string& expression);
  // Types `text` into the focused element as a keyboard would, one
  // character after another; "\b" is the backspace key.
  void type(const std::string& text);
  // What the screen shows of the page, as a PNG at `path`.
  void screenshot(const std::string& path);

 private:
  // Sends `method` with `params` (a JSON object) to the page, or to the
  // browser itself, and returns the result of its reply.
  Json call(const std::string& method, const std::string& params, bool toPage = true);
  // The next message, or a null one after `seconds` without any.
  Json receive(int seconds);
  void waitForEvent(const std::string& method);

  TempDir profile_;
  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  std::string received_;
  std::vector<Json> events_;
  int nextId_ = 1;
  std::string session_;
};

// `text` as a JSON string, quotes included.
std::string jsonString(const std::string& text);

}  // namespace tavlorn::testing
