/*
 * Turns a save's payload and checksum into JSON text and reads them back. The writer and the fast
 * reader share the fixed pieces kHead, kMiddle and kTail, so the layout changes for both at once,
 * and text in another layout still loads through the JSON library. ReadSaveEnvelope tries the fast
 * reader first; its nullopt means only that the full parser has to decide.
 */
#include "persistence/SaveEnvelope.h"

#include "persistence/OfflineSaveData.h"
#include "platform/base/Hex.h"
#include "platform/base/Json.h"

namespace kestrel {

namespace {

constexpr std::string_view kHead = "{\n  \"payload\": \"";
constexpr std::string_view kMiddle = "\",\n  \"checksum\": \"";
constexpr std::string_view kTail = "\"\n}";

}  // namespace

std::string WriteSaveEnvelope(std::string_view payload, std::string_view checksum) {
  std::string text;
  text.reserve(payload.size() + payload.size() / 8 + checksum.size() + 64);
  // The fixed pieces carry the quotes around both strings so that the reader can match them.
  // AppendJsonString writes its own pair, so they are cut off here and not doubled.
  text += kHead.substr(0, kHead.size() - 1);
  AppendJsonString(text, payload);
  text += kMiddle.substr(1, kMiddle.size() - 2);
  AppendJsonString(text, checksum);
  text += kTail.substr(1);
  return text;
}

std::optional<SaveEnvelope> ReadWrittenSaveEnvelope(std::string_view text) {
  if (!text.starts_with(kHead))
    return std::nullopt;
  SaveEnvelope envelope;
  std::string& payload = envelope.payload;
  payload.reserve(text.size());
  size_t i = kHead.size();
  while (true) {
    if (i >= text.size())
      return std::nullopt;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"')
      break;
    if (c < 0x20)
      return std::nullopt;
    // Copies a whole run of plain bytes at once. c has already passed the tests above, so the run
    // holds at least one byte and the loop moves on.
    if (c != '\\') {
      const size_t start = i;
      while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 && text[i] != '"' &&
             text[i] != '\\') {
        ++i;
      }
      payload.append(text.substr(start, i - start));
      continue;
    }
    if (i + 1 >= text.size())
      return std::nullopt;
    switch (text[i + 1]) {
      case '"':
        payload += '"';
        break;
      case '\\':
        payload += '\\';
        break;
      case '/':
        payload += '/';
        break;
      case 'b':
        payload += '\b';
        break;
      case 'f':
        payload += '\f';
        break;
      case 'n':
        payload += '\n';
        break;
      case 'r':
        payload += '\r';
        break;
      case 't':
        payload += '\t';
        break;
      case 'u': {
        // Only code points below 0x80: they are single bytes, so they never join the raw
        // bytes around them into a sequence, and checking the decoded text as UTF-8 below is
        // the library's check of the raw bytes.
        if (i + 5 >= text.size() || text[i + 2] != '0' || text[i + 3] != '0')
          return std::nullopt;
        const int high = platform::HexDigitValue(text[i + 4]);
        const int low = platform::HexDigitValue(text[i + 5]);
        // The digits 1 and f give 1 * 16 + 15 = 31. A first digit above 7 means 0x80 or more,
        // which is left to the library.
        if (high < 0 || high > 7 || low < 0)
          return std::nullopt;
        payload += static_cast<char>(high * 16 + low);
        i += 6;
        continue;
      }
      default:
        return std::nullopt;
    }
    i += 2;
  }
  if (!IsJsonSafeUtf8(payload))
    return std::nullopt;
  // i stands on the payload's closing quote, which is also the first character of kMiddle.
  std::string_view rest = text.substr(i);
  if (!rest.starts_with(kMiddle))
    return std::nullopt;
  rest.remove_prefix(kMiddle.size());
  const size_t end = rest.find('"');
  // The whole remainder must equal kTail, so even a newline after the brace sends the text to the
  // library.
  if (end == std::string_view::npos || rest.substr(end) != kTail)
    return std::nullopt;
  for (const char c : rest.substr(0, end)) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned they fail the second.
    if (c < 0x20 || c > 0x7E || c == '\\')
      return std::nullopt;
  }
  envelope.checksum = std::string(rest.substr(0, end));
  return envelope;
}

std::optional<SaveEnvelope> ReadSaveEnvelope(std::string_view text) {
  if (std::optional<SaveEnvelope> written = ReadWrittenSaveEnvelope(text))
    return written;
  platform::Result<platform::Json> json = platform::ParseJson(text, "offline save envelope");
  if (!json || !json->is_object())
    return std::nullopt;
  std::optional<std::string> payload = platform::JsonString(*json, "payload");
  std::optional<std::string> checksum = platform::JsonString(*json, "checksum");
  if (!payload || !checksum)
    return std::nullopt;
  return SaveEnvelope{std::move(*payload), std::move(*checksum)};
}

}  // namespace kestrel
