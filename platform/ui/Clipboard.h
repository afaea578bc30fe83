#pragma once

#include <string>
#include <string_view>

namespace kestrel::platform {

// The system clipboard's text. Headless runs keep it in memory; the desktop front-end puts
// its own in place for as long as it runs.
class Clipboard {
 public:
  virtual ~Clipboard();
  virtual void SetText(std::string_view text) = 0;
  virtual std::string GetText() const = 0;

  // The clipboard in use: the installed one, else the process's memory clipboard.
  static Clipboard& Current();
};

class MemoryClipboard : public Clipboard {
 public:
  void SetText(std::string_view text) override { text_ = std::string(text); }
  std::string GetText() const override { return text_; }

 private:
  std::string text_;
};

// Installs a clipboard for the lifetime of this object; the previous one comes back after.
class ScopedClipboard {
 public:
  explicit ScopedClipboard(Clipboard& clipboard);
  ~ScopedClipboard();
  ScopedClipboard(const ScopedClipboard&) = delete;
  ScopedClipboard& operator=(const ScopedClipboard&) = delete;

 private:
  Clipboard* previous_;
};

}  // namespace kestrel::platform
