#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The two strings of a save file's envelope {"payload": ..., "checksum": ...}.
struct SaveEnvelope {
  std::string payload;
  std::string checksum;
};

// The envelope text as the JSON library writes it with two-space indentation. `payload` must
// be valid UTF-8.
std::string WriteSaveEnvelope(std::string_view payload, std::string_view checksum);

// Any JSON object with string members "payload" and "checksum" (other members are ignored);
// nullopt for anything else. Reads the layout WriteSaveEnvelope gives without the JSON library
// and hands every other text to it.
std::optional<SaveEnvelope> ReadSaveEnvelope(std::string_view text);

// Only the layout WriteSaveEnvelope gives, with the string content it writes (plain UTF-8,
// the short escapes and \u00xx below 0x80); nullopt for any other text, even valid JSON.
// Where it gives a result, the JSON library reads the same strings from `text`.
std::optional<SaveEnvelope> ReadWrittenSaveEnvelope(std::string_view text);

}  // namespace kestrel
