#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrel::platform {

// Text that objects made all fight long copy from their templates (names, model names, icons):
// a text that fits std::string's own buffer is kept inline, a longer one is kept once for the
// whole program and shared, so making or copying one never allocates after its first use. The
// shared texts are never freed; they come from content and code, a bounded set.
class SharedString {
 public:
  SharedString() = default;
  SharedString(std::string_view text) { Assign(text); }  // NOLINT: stands in for std::string
  SharedString(const std::string& text) : SharedString(std::string_view(text)) {}  // NOLINT
  SharedString(const char* text) : SharedString(std::string_view(text)) {}         // NOLINT

  const std::string& str() const { return shared_ != nullptr ? *shared_ : inline_; }
  operator const std::string&() const { return str(); }  // NOLINT
  operator std::string_view() const { return str(); }    // NOLINT
  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }
  const char* c_str() const { return str().c_str(); }

  friend bool operator==(const SharedString& a, const SharedString& b) {
    return a.str() == b.str();
  }
  friend bool operator==(const SharedString& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const SharedString& a, const char* b) { return a.str() == b; }

  friend std::ostream& operator<<(std::ostream& out, const SharedString& s);

 private:
  void Assign(std::string_view text);

  std::string inline_;
  const std::string* shared_ = nullptr;
};

}  // namespace kestrel::platform
