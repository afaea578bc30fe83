/*
 * Plays the chest's opening as one tween sequence: the box drops, shakes as the particles fire,
 * the lid swings open and the reward button grows in. Awake records the lid's closed rotation,
 * which each enable restores together with the box position and the hidden button before building
 * the sequence anew. With the default durations the landing comes at 1.0 s, the lid starts at 1.6
 * s and the button at 2.2 s. A missing box or lid is replaced by a wait of equal length, so the
 * later steps keep these times.
 */
#include "menus/ChestDropController.h"

#include "menus/MenuUi.h"
#include "platform/base/Easing.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/present/ParticleEffect.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/Tweens.h"

namespace kestrel {

void ChestDropController::Awake() {
  if (GO* lid = chestLid.Get())
    lidClosedRotation = lid->transform().localEulerAngles();
}

void ChestDropController::OnEnable() {
  PlaySequence();
}

void ChestDropController::OnDisable() {
  StopAll();
}

void ChestDropController::OnDestroy() {
  StopAll();
}

void ChestDropController::StopAll() {
  // The sequence is targeted at this component's object; its parts at their transforms.
  platform::KillTweens(gameObject());
  // The button's growth is a separate tween started from a callback, so killing the sequence alone
  // would leave it running.
  for (const H<GO>& h : {chestParent, chestLid, rewardButton}) {
    if (GO* o = h.Get())
      platform::KillTweens(o->transform());
  }
}

void ChestDropController::PlaySequence() {
  // An earlier run must end first, or two sequences would move the same transforms.
  StopAll();
  GO* box = chestParent.Get();
  GO* lid = chestLid.Get();
  GO* button = rewardButton.Get();
  if (box != nullptr)
    box->transform().SetPosition(chestStartPos);
  if (lid != nullptr)
    lid->transform().SetLocalEulerAngles(lidClosedRotation);
  if (button != nullptr) {
    button->transform().SetLocalScale(glm::vec3(0.0f));
    button->SetActive(false);
  }
  platform::TweenHandle seq = platform::NewSequence().SetTarget(gameObject().id());
  if (box != nullptr) {
    const glm::vec3 landed(chestStartPos.x, dropHeight, chestStartPos.z);
    seq.Append(platform::MoveTo(box->transform(), landed, dropDuration)
                   .SetEase(platform::Ease::OutBack, 0.5f));
    seq.Insert(dropDuration,
               platform::ShakeRotation(box->transform(), 0.3f, glm::vec3(3.0f), 3, 9.0f, true)
                   .SetEase(platform::Ease::OutQuad));
  } else {
    seq.AppendInterval(dropDuration + 0.3f);
  }
  // The callbacks hold handles and resolve them only when they fire, so an object destroyed in the
  // meantime is skipped.
  const H<platform::ParticleEffect> burst = spark;
  seq.InsertCallback(dropDuration, [burst] {
    if (platform::ParticleEffect* p = burst.Get())
      p->Play();
  });
  seq.AppendInterval(lidDelay);
  if (lid != nullptr) {
    const glm::vec3 open(lidOpenAngle, lidClosedRotation.y, lidClosedRotation.z);
    seq.Append(platform::LocalRotateTo(lid->transform(), open, lidOpenDuration,
                                       platform::RotateMode::FastBeyond360)
                   .SetEase(platform::Ease::OutBack));
  } else {
    seq.AppendInterval(lidOpenDuration);
  }
  const H<GO> grow = rewardButton;
  const float growTime = buttonScaleDuration;
  seq.AppendCallback([grow, growTime] {
    if (GO* b = grow.Get()) {
      b->SetActive(true);
      b->transform().SetLocalScale(glm::vec3(0.0f));
      platform::ScaleTo(b->transform(), 1.0f, growTime).SetEase(platform::Ease::OutBack);
    }
  });
}

}  // namespace kestrel
