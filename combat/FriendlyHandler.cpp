/*
 * Draws a new pose on each enable and hands it to the soldier's animator.
 */
#include "combat/FriendlyHandler.h"

#include "platform/base/Random.h"
#include "platform/present/Animator.h"

namespace kestrel {

void FriendlyHandler::OnEnable() {
  platform::GameObject* soldier = FriendlySoldier.Get();
  if (soldier == nullptr)
    return;
  const int r = platform::Random::Shared().Range(0, 20);
  // 0 to 6 give 0, 7 to 12 give 1, the rest 2.
  const int fallen = r < 7 ? 0 : (r < 13 ? 1 : 2);
  if (platform::Animator* anim = soldier->GetComponent<platform::Animator>())
    anim->SetInteger("fallen", fallen);
}

}  // namespace kestrel
