/*
 * Describes to the component registry how authored JSON becomes the fields of the dialogue
 * components. Plain members are bound by name, while entrance settings and the package list get
 * custom bindings, each pairing a check that returns an error text, empty when the value is fine,
 * with an apply that writes the value into the component. The apply steps convert without testing
 * types, so they rely on the check having accepted the same value. Package names are looked up in
 * the current DialogueLibrary, so the packages must be loaded before templates that name them.
 */
#include "dialogue/DialogueComponents.h"

#include <string>
#include <utility>
#include <vector>

#include "dialogue/DialogueLibrary.h"
#include "dialogue/DialogueManager.h"
#include "dialogue/LevelDialogue.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"

namespace kestrel {

namespace {

using platform::FieldBinding;
using platform::Json;

// Shared by check and apply, so a name that passes the check has a value to apply. A new type also
// needs adding to the error text below.
const std::vector<std::pair<std::string, EntranceType>> kEntranceTypes = {
    {"Slide", EntranceType::Slide},
    {"SlideWithFade", EntranceType::SlideWithFade},
    {"SlideWithBounce", EntranceType::SlideWithBounce},
    {"SlideWithOvershoot", EntranceType::SlideWithOvershoot}};

// Builds one binding for whichever settings member is passed in; the pointer to member is
// captured, so three fields share this code.
FieldBinding EntranceField(std::string name, EntranceSettings DialogueManager::*member) {
  FieldBinding b;
  b.name = std::move(name);
  b.typeName = "{entranceType, moveSpeed, moveEase, punchStrength}";
  b.check = [](const Json& j) -> std::string {
    if (!j.is_object())
      return "expected an object with entranceType, moveSpeed, moveEase, punchStrength";
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "entranceType") {
        bool known = false;
        // A value that is not a string equals none of the names and is refused like an unknown
        // one.
        for (const auto& [n, v] : kEntranceTypes) known = known || it.value() == n;
        if (!known)
          return "entranceType: expected Slide, SlideWithFade, SlideWithBounce or "
                 "SlideWithOvershoot";
      } else if (key == "moveEase") {
        if (!it.value().is_string() || !platform::ParseEase(it.value().get<std::string>()))
          return "moveEase: expected the name of an easing curve";
      } else if (key == "moveSpeed" || key == "punchStrength") {
        if (std::string p = platform::CheckFloat(it.value(), {.min = 0}); !p.empty())
          return key + ": " + p;
      } else {
        // Unknown members are errors, so a misspelt key is reported instead of silently leaving
        // the default.
        return "unknown member \"" + key + "\"";
      }
    }
    return "";
  };
  b.apply = [member](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    EntranceSettings& s = static_cast<DialogueManager&>(c).*member;
    // Starts from the defaults, so a member left out of the JSON does not keep an earlier value.
    s = EntranceSettings{};
    if (auto it = j.find("entranceType"); it != j.end()) {
      for (const auto& [n, v] : kEntranceTypes) {
        if (*it == n)
          s.entranceType = v;
      }
    }
    if (auto it = j.find("moveSpeed"); it != j.end())
      s.moveSpeed = it->get<float>();
    if (auto it = j.find("moveEase"); it != j.end())
      s.moveEase = platform::ParseEase(it->get<std::string>()).value_or(s.moveEase);
    if (auto it = j.find("punchStrength"); it != j.end())
      s.punchStrength = it->get<float>();
  };
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

FieldBinding PackagesField() {
  FieldBinding b;
  b.name = "dialoguePackages";
  b.typeName = "list of dialogue package names";
  b.check = [](const Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of dialogue package names";
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_string())
        return "[" + std::to_string(i) + "]: expected a package name";
      const std::string& name = j[i].get_ref<const std::string&>();
      // A refused package passes: its file was found but turned down while loading, so reporting
      // it as absent would be wrong.
      if (!DialogueLibrary::Current().Find(name) && !DialogueLibrary::Current().Refused(name))
        return "[" + std::to_string(i) + "]: no dialogue package \"" + j[i].get<std::string>() +
               "\" (expected in dialogue/" + j[i].get<std::string>() + ".json)";
    }
    return "";
  };
  b.apply = [](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    auto& manager = static_cast<DialogueManager&>(c);
    manager.dialoguePackages.clear();
    for (const Json& name : j) {
      // Refused packages are skipped and later ones move up: with "b" refused, the names a, b, c
      // give a list of a and c.
      if (auto package = DialogueLibrary::Current().Find(name.get<std::string>()))
        manager.dialoguePackages.push_back(std::move(package));
    }
  };
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterDialogueComponents() {
  platform::RegisterUiComponents();
  auto& registry = platform::ComponentRegistry::Instance();
// The member's own name becomes the key in templates, so renaming a member listed here also
// changes what templates must write.
#define DIALOGUE_FIELD(name) .Field(#name, &DialogueManager::name)
  registry
      .Register<DialogueManager>("DialogueManager")
      // clang-format off
      DIALOGUE_FIELD(leftCharacter) DIALOGUE_FIELD(rightCharacter) DIALOGUE_FIELD(dialogueBox)
      DIALOGUE_FIELD(dialogueText) DIALOGUE_FIELD(leftOffScreenOffset)
      DIALOGUE_FIELD(rightOffScreenOffset) DIALOGUE_FIELD(dialogueBoxOffScreenOffset)
      DIALOGUE_FIELD(defaultTypingSpeed) DIALOGUE_FIELD(speakerPunchScale)
      DIALOGUE_FIELD(speakingCharacterScale) DIALOGUE_FIELD(idleCharacterScale)
      DIALOGUE_FIELD(autoExitOnComplete) DIALOGUE_FIELD(exitDelay)
      // clang-format on
      .Custom(EntranceField("leftEntranceSettings", &DialogueManager::leftEntranceSettings))
      .Custom(EntranceField("rightEntranceSettings", &DialogueManager::rightEntranceSettings))
      .Custom(EntranceField("dialogueBoxEntranceSettings",
                            &DialogueManager::dialogueBoxEntranceSettings))
      .Custom(PackagesField());
#undef DIALOGUE_FIELD
  registry.Register<LevelDialogue>("LevelDialogue").Field("manager", &LevelDialogue::manager);
}

}  // namespace kestrel
