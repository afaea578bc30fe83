/*
 * Converts between key names and KeyCode values in both directions. Letters, digits, mouse buttons
 * and function keys are computed from the consecutive enum values of their group, and the rest
 * come from kNamed, which both functions share. Adding a key outside those groups needs an entry
 * in that table.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <string>
#include <utility>

namespace kestrel::platform {

namespace {

struct NamedKey {
  std::string_view name;
  KeyCode key;
};

// Order matters where a key has two names: both are accepted as input, but KeyCodeName returns the
// first, so "return" must stay ahead of "enter". Names must be lower case, since lookups compare
// against lowered input.
constexpr NamedKey kNamed[] = {
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"return", KeyCode::Return},
    {"enter", KeyCode::Return},
    {"escape", KeyCode::Escape},
    {"space", KeyCode::Space},
    {"delete", KeyCode::Delete},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"right", KeyCode::RightArrow},
    {"left", KeyCode::LeftArrow},
    {"right shift", KeyCode::RightShift},
    {"left shift", KeyCode::LeftShift},
    {"right ctrl", KeyCode::RightControl},
    {"left ctrl", KeyCode::LeftControl},
    {"right alt", KeyCode::RightAlt},
    {"left alt", KeyCode::LeftAlt},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
};

// Folds ASCII letters only, so the result does not depend on the locale and other bytes pass
// through unchanged.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  const std::string n = Lower(name);
  if (n.size() == 1) {
    const char c = n[0];
    if (c >= 'a' && c <= 'z')
      return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9')
      return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  for (const NamedKey& k : kNamed) {
    if (k.name == n)
      return k.key;
  }
  // The length check comes first and makes n[6] valid. "mouse 3" gives 323 + 3 = 326, while "mouse
  // 7" falls through to nullopt.
  if (n.size() == 7 && n.rfind("mouse ", 0) == 0 && n[6] >= '0' && n[6] <= '6')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + (n[6] - '0'));
  // A lone "f" was already returned as the letter key. "f12" reads as 12 and gives 282 + 12 - 1 =
  // 293; "f0" and "f13" fail the range check below.
  if ((n.size() == 2 || n.size() == 3) && n[0] == 'f') {
    int number = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9')
        return std::nullopt;
      number = number * 10 + (n[i] - '0');
    }
    if (number >= 1 && number <= 12)
      return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + number - 1);
  }
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  // Built once, on the first call. The returned views point into this table, so they stay valid
  // after the call and callers need not copy them.
  static const auto names = [] {
    std::array<std::string, kKeyCodeLimit> table{};
    for (char c = 'a'; c <= 'z'; ++c)
      table[static_cast<int>(KeyCode::A) + (c - 'a')] = std::string(1, c);
    for (char c = '0'; c <= '9'; ++c)
      table[static_cast<int>(KeyCode::Alpha0) + (c - '0')] = std::string(1, c);
    for (const NamedKey& k : kNamed) {
      std::string& slot = table[static_cast<int>(k.key)];
      if (slot.empty())
        slot = std::string(k.name);
    }
    for (int i = 0; i <= 6; ++i)
      table[static_cast<int>(KeyCode::Mouse0) + i] = "mouse " + std::to_string(i);
    for (int i = 1; i <= 12; ++i)
      table[static_cast<int>(KeyCode::F1) + i - 1] = "f" + std::to_string(i);
    return table;
  }();
  const int v = static_cast<int>(key);
  // Rejects values outside the table before indexing; a value inside it without a name yields its
  // empty slot.
  if (v <= 0 || v >= kKeyCodeLimit)
    return {};
  return names[v];
}

}  // namespace kestrel::platform
