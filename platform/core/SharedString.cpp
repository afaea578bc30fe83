/*
 * Stores a text in the object itself when it is short, and otherwise points to the one copy in a
 * locked, program-wide set.
 */
#include "platform/core/SharedString.h"

#include <mutex>
#include <ostream>
#include <set>

namespace kestrel::platform {

namespace {

const std::string* Shared(std::string_view text) {
  static std::mutex lock;
  static std::set<std::string, std::less<>> texts;
  const std::lock_guard<std::mutex> hold(lock);
  auto it = texts.find(text);
  if (it == texts.end())
    it = texts.emplace(text).first;
  // A std::set never moves its elements, so the pointer stays valid while more texts are added.
  return &*it;
}

}  // namespace

void SharedString::Assign(std::string_view text) {
  static const size_t kInline = std::string().capacity();
  if (text.size() <= kInline) {
    inline_.assign(text);
    shared_ = nullptr;
  } else {
    inline_.clear();
    shared_ = Shared(text);
  }
}

std::ostream& operator<<(std::ostream& out, const SharedString& s) {
  return out << s.str();
}

}  // namespace kestrel::platform
