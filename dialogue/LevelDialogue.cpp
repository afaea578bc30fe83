#include "dialogue/LevelDialogue.h"

#include <string>
#include <vector>

#include "combat/LevelRecords.h"
#include "dialogue/DialogueLibrary.h"
#include "dialogue/DialogueManager.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/Log.h"
#include "state/GameManager.h"

namespace kestrel {

// The first frame rather than Start: the HUD opens its start panel in its own Start, and this
// must hide it after that, whichever order the scene's objects started in.
void LevelDialogue::Update() {
  if (begun_)
    return;
  begun_ = true;
  Begin();
}

void LevelDialogue::Begin() {
  GameManager* game = GameManager::instance();
  const LevelDetaile* level = game != nullptr ? game->CurrentLevelDetaile() : nullptr;
  if (level == nullptr || level->dialogue.empty())
    return;
  DialogueManager* dialogue = manager.Get();
  if (dialogue == nullptr) {
    platform::LogWarning("LevelDialogue: no DialogueManager to play \"" + level->dialogue + "\"");
    return;
  }
  std::shared_ptr<const DialoguePackage> package = DialogueLibrary::Current().Find(level->dialogue);
  if (package == nullptr) {
    platform::LogWarning("LevelDialogue: level " + std::to_string(level->level) +
                         " names the dialogue package \"" + level->dialogue +
                         "\", which is not loaded; the level starts without it");
    return;
  }
  // What the HUD opened the level with: its start panel, or on the very first fight the
  // in-level tutorial in its place. Whichever is up waits until the conversation has left.
  std::vector<platform::Handle<platform::GameObject>> waiting;
  if (GameMenuHandler* hud = GameMenuHandler::instance()) {
    for (const platform::Handle<platform::GameObject>& panel : {hud->panelStartPause, hud->T02}) {
      if (panel.Get() != nullptr && panel->activeSelf()) {
        panel->SetActive(false);
        waiting.push_back(panel);
      }
    }
  }
  // Once: a later conversation of the same manager is not this level's opening.
  const platform::Handle<DialogueManager> handle(dialogue);
  exitListener_ = dialogue->OnExitSequenceCompleted.AddListener(this, [this, handle, waiting] {
    for (const platform::Handle<platform::GameObject>& panel : waiting) {
      if (panel.Get() != nullptr)
        panel->SetActive(true);
    }
    if (DialogueManager* d = handle.Get())
      d->OnExitSequenceCompleted.RemoveListener(exitListener_);
  });
  dialogue->PlayPackage(package);
}

}  // namespace kestrel
