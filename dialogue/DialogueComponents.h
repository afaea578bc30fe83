#pragma once

namespace kestrel {

// Registers the dialogue components and their authored fields, so templates can name them:
// "DialogueManager", "LevelDialogue". Safe to call more than once.
//
// A DialogueManager's entrance settings are objects {"entranceType": "SlideWithFade",
// "moveSpeed": 5, "moveEase": "OutCubic", "punchStrength": 0.3} (every member optional), and
// its "dialoguePackages" a list of package names of the DialogueLibrary.
void RegisterDialogueComponents();

}  // namespace kestrel
