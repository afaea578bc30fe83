/*
 * Turns touches into press, drag, hover and click calls on components. OnFrameBegin rebuilds
 * layout, then, when `readInput` is set, ReadInput hands the frame's touches to ProcessPointer,
 * which keeps one Pointer per finger id and passes it to Press, Move or Release. These raycast the
 * position, climb from the hit to the nearest object with a matching handler, and call it through
 * Execute. Targets are kept as handles in the pointer's data, so a release goes to the object that
 * took the press. PressObject and ReleaseObject drive the same handlers without a raycast.
 */
#include "platform/ui/EventSystem.h"

#include <array>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphics.h"

namespace kestrel::platform {

namespace {

EventSystem* g_current = nullptr;

// The first object from `start` upwards with an enabled handler of kind I.
template <class I>
GameObject* HandlerObject(GameObject* start) {
  for (GameObject* go = start; go != nullptr;
       go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
    // An inactive or destroyed object is passed over, but the climb goes on to its parent.
    if (go->IsDestroyed() || !go->activeInHierarchy())
      continue;
    for (const auto& c : go->components()) {
      if (!c->IsDestroyed() && c->enabled() && ComponentCast<I>(c.get()) != nullptr)
        return go;
    }
  }
  return nullptr;
}

// Calls every enabled handler of kind I on `target`; handlers may destroy things meanwhile.
template <class I, class F>
void Execute(const Handle<GameObject>& target, F&& call) {
  GameObject* go = target.Get();
  if (go == nullptr || !go->activeInHierarchy())
    return;
  // An object rarely holds more than a few handlers of one kind: those stay off the heap.
  constexpr size_t kInline = 4;
  std::array<Handle<Component>, kInline> inlineHandlers;
  size_t inlineCount = 0;
  std::vector<Handle<Component>> moreHandlers;
  // Handlers are collected as handles before any runs, because a call may add or remove components
  // and so upset a walk over the object's list. The first four go in the array and a fifth onwards
  // in the vector, so component order is kept.
  for (const auto& c : go->components()) {
    if (c->IsDestroyed() || !c->enabled() || ComponentCast<I>(c.get()) == nullptr)
      continue;
    if (inlineCount < kInline)
      inlineHandlers[inlineCount++] = Handle<Component>(c.get());
    else
      moreHandlers.emplace_back(c.get());
  }
  const auto run = [&](const Handle<Component>& h) {
    Component* c = h.Get();
    // An earlier handler in this run may have destroyed or disabled this one.
    if (c == nullptr || !c->enabled())
      return;
    call(*ComponentCast<I>(c));
  };
  for (size_t i = 0; i < inlineCount; ++i) run(inlineHandlers[i]);
  for (const Handle<Component>& h : moreHandlers) run(h);
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(&engine) {
  assert(g_current == nullptr && "only one EventSystem may exist at a time");
  // Input must promote the frame's touches before this system reads them.
  InputSystem::Install(engine);
  engine.AddSystem(this);
  g_current = this;
}

EventSystem::~EventSystem() {
  if (Engine::HasCurrent() && &Engine::Current() == engine_)
    engine_->RemoveSystem(this);
  if (g_current == this)
    g_current = nullptr;
}

EventSystem* EventSystem::current() {
  return g_current;
}

template <class F>
void EventSystem::ForEachHit(glm::vec2 screen, F&& onHit) const {
  ForEachUiHit(screen, onHit);
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen) const {
  std::vector<RaycastResult> hits;
  RaycastAll(screen, hits);
  return hits;
}

void EventSystem::RaycastAll(glm::vec2 screen, std::vector<RaycastResult>& hits) const {
  hits.clear();
  ForEachHit(screen, [&](Graphic& g) {
    hits.push_back(RaycastResult{Handle<GameObject>(&g.gameObject()), Handle<Graphic>(&g), screen});
    return true;
  });
}

GameObject* EventSystem::Raycast(glm::vec2 screen) const {
  GameObject* top = nullptr;
  ForEachHit(screen, [&](Graphic& g) {
    top = &g.gameObject();
    return false;
  });
  return top;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
  auto it = pointers_.find(fingerId);
  // The release frame still counts, so code asking later in the frame a finger lifts gets the
  // answer for its last position.
  if (it != pointers_.end() &&
      (it->second.down || it->second.releasedFrame == engine_->frameCount()))
    return Raycast(it->second.data.position) != nullptr;
  // A finger this system has not routed (input read off, or created mid-touch).
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    if (t.fingerId == fingerId)
      return Raycast(t.position) != nullptr;
  }
  return false;
}

bool EventSystem::IsPointerOverGameObject() const {
  for (const auto& [id, p] : pointers_) {
    if ((p.down || p.releasedFrame == engine_->frameCount()) && Raycast(p.data.position))
      return true;
  }
  for (int i = 0; i < Input::touchCount(); ++i) {
    if (Raycast(Input::GetTouch(i).position))
      return true;
  }
  return false;
}

GameObject* EventSystem::PressedObject(int fingerId) const {
  auto it = pointers_.find(fingerId);
  if (it == pointers_.end() || !it->second.down)
    return nullptr;
  return it->second.data.pressTarget.Get();
}

void EventSystem::ProcessPointer(int fingerId, PointerPhase phase, glm::vec2 position) {
  switch (phase) {
    case PointerPhase::Began: {
      auto it = pointers_.find(fingerId);
      if (it != pointers_.end() && it->second.down)
        Release(it->second, true);  // a finger cannot go down twice: drop the stale press
      Pointer& p = pointers_[fingerId];
      p = Pointer{};
      p.data.fingerId = fingerId;
      p.data.position = position;
      p.down = true;
      Press(p);
      break;
    }
    case PointerPhase::Moved:
    case PointerPhase::Stationary: {
      auto it = pointers_.find(fingerId);
      if (it != pointers_.end() && it->second.down && it->second.data.position != position)
        Move(it->second, position);
      break;
    }
    case PointerPhase::Ended:
    case PointerPhase::Canceled: {
      auto it = pointers_.find(fingerId);
      if (it == pointers_.end() || !it->second.down)
        break;
      // The last stretch is delivered as a move first, so drag handlers see the final position; if
      // it crosses the drag threshold, it starts a drag and the release is no click.
      if (it->second.data.position != position)
        Move(it->second, position);
      Release(it->second, phase == PointerPhase::Canceled);
      break;
    }
  }
}

void EventSystem::Press(Pointer& p) {
  PointerEventData& d = p.data;
  GameObject* hit = Raycast(d.position);
  d.hitObject = hit;
  d.pressPosition = d.position;
  d.delta = {0, 0};
  d.eligibleForClick = true;
  d.dragging = false;
  p.overUi = hit != nullptr;
  GameObject* down = HandlerObject<IPointerDownHandler>(hit);
  GameObject* click = HandlerObject<IPointerClickHandler>(hit);
  // A down handler takes the press ahead of a click handler. Release clicks only when its click
  // object equals this target, so with a down handler on a child and the click handler on its
  // parent, pressing the child gives no click.
  d.pressTarget = down ? down : click;
  // A press that found no handler is recorded under the object hit, and one over empty space as a
  // null handle.
  presses_.push_back(Handle<GameObject>(d.pressTarget ? d.pressTarget.Get() : hit));
  d.dragTarget = HandlerObject<IDragHandler>(hit);
  UpdateHover(p);
  if (down != nullptr)
    Execute<IPointerDownHandler>(Handle<GameObject>(down),
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(Pointer& p, glm::vec2 position) {
  PointerEventData& d = p.data;
  d.delta = position - d.position;
  d.position = position;
  d.hitObject = Raycast(position);
  UpdateHover(p);
  // Distance is measured from the press point, not the last position: with a threshold of 10, two
  // moves of 6 the same way give 6, then 12, and the second starts the drag with a delta of 6.
  // Without a drag target this never runs, so a wandering finger can still click.
  if (!d.dragging && d.dragTarget.Get() &&
      glm::length(position - d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    d.eligibleForClick = false;
    Execute<IBeginDragHandler>(d.dragTarget, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
  }
  if (d.dragging)
    Execute<IDragHandler>(d.dragTarget, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& p, bool canceled) {
  PointerEventData& d = p.data;
  GameObject* hit = Raycast(d.position);
  d.hitObject = hit;
  d.delta = {0, 0};
  // Handlers hear of the release in a fixed order: up, click, end of drag, then hover exit. A
  // canceled press still gets its up call and loses only the click.
  Execute<IPointerUpHandler>(d.pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* click = HandlerObject<IPointerClickHandler>(hit);
  if (!canceled && d.eligibleForClick && click != nullptr && d.pressTarget.Get() == click)
    Execute<IPointerClickHandler>(Handle<GameObject>(click),
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  if (d.dragging)
    Execute<IEndDragHandler>(d.dragTarget, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
  d.dragging = false;
  p.down = false;
  p.releasedFrame = engine_->frameCount();
  // With `down` cleared, UpdateHover finds no hover object and sends the exit; handlers see an
  // empty hitObject during it, and the real hit is put back afterwards.
  d.hitObject = Handle<GameObject>();
  UpdateHover(p);
  d.hitObject = hit;
}

void EventSystem::UpdateHover(Pointer& p) {
  PointerEventData& d = p.data;
  // Only a finger that is down can hover, so enter can come with the press, and Release forces the
  // exit.
  GameObject* now = p.down ? HandlerObject<IPointerEnterHandler>(d.hitObject.Get()) : nullptr;
  Handle<GameObject>& before = hovered_[d.fingerId];
  if (before.Get() == now)
    return;
  // The new object is stored before the calls, so a handler that causes another hover update
  // compares with the current state; `before` is a reference, hence the copy of the old handle.
  const Handle<GameObject> old = before;
  before = Handle<GameObject>(now);
  Execute<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
  if (now != nullptr)
    Execute<IPointerEnterHandler>(Handle<GameObject>(now),
                                  [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

// Presses `object` from code: the position is the centre of its rectangle if it has one, and
// whatever covers it is ignored. No drag target is set, so later moves of this finger cannot begin
// a drag.
void EventSystem::PressObject(GameObject& object, int fingerId) {
  Pointer& p = pointers_[fingerId];
  if (p.down)
    Release(p, true);
  p = Pointer{};
  PointerEventData& d = p.data;
  d.fingerId = fingerId;
  if (const RectTransform* rt = object.GetComponent<RectTransform>())
    d.position = rt->GetScreenRect().center();
  d.pressPosition = d.position;
  d.hitObject = &object;
  p.down = true;
  GameObject* down = HandlerObject<IPointerDownHandler>(&object);
  GameObject* click = HandlerObject<IPointerClickHandler>(&object);
  d.pressTarget = down ? down : click;
  presses_.push_back(Handle<GameObject>(&object));
  if (down != nullptr)
    Execute<IPointerDownHandler>(Handle<GameObject>(down),
                                 [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

// Up goes to the stored press target; the click also needs the climb from `object` to end at that
// same target.
void EventSystem::ReleaseObject(GameObject& object, int fingerId, bool click) {
  auto it = pointers_.find(fingerId);
  if (it == pointers_.end() || !it->second.down)
    return;
  Pointer& p = it->second;
  PointerEventData& d = p.data;
  Execute<IPointerUpHandler>(d.pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
  GameObject* clickObj = HandlerObject<IPointerClickHandler>(&object);
  if (click && clickObj != nullptr && d.pressTarget.Get() == clickObj)
    Execute<IPointerClickHandler>(Handle<GameObject>(clickObj),
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
  p.down = false;
  p.releasedFrame = engine_->frameCount();
}

void EventSystem::ReadInput() {
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch t = Input::GetTouch(i);
    PointerPhase phase = PointerPhase::Stationary;
    switch (t.phase) {
      case TouchPhase::Began:
        phase = PointerPhase::Began;
        break;
      case TouchPhase::Moved:
        phase = PointerPhase::Moved;
        break;
      case TouchPhase::Stationary:
        phase = PointerPhase::Stationary;
        break;
      case TouchPhase::Ended:
        phase = PointerPhase::Ended;
        break;
      case TouchPhase::Canceled:
        phase = PointerPhase::Canceled;
        break;
    }
    ProcessPointer(t.fingerId, phase, t.position);
  }
}

void EventSystem::OnFrameBegin() {
  // A lifted finger's entry stays (every reader checks `down` or the release frame), so the
  // next press of the same finger allocates nothing. Only a platform that hands out ever new
  // finger ids makes the list long enough to be worth pruning.
  constexpr size_t kKeptPointers = 16;
  if (pointers_.size() > kKeptPointers) {
    const int64_t frame = engine_->frameCount();
    // Entries released in the current frame are kept for the checks against releasedFrame: in
    // frame 100 one released at 99 goes, one released at 100 stays.
    std::erase_if(pointers_, [&](const auto& entry) {
      return !entry.second.down && entry.second.releasedFrame < frame;
    });
    std::erase_if(hovered_, [&](const auto& entry) {
      return entry.second.Get() == nullptr && !pointers_.contains(entry.first);
    });
  }
  // Hit tests see the layout of what the last frame drew.
  LayoutRebuilder::RebuildAll();
  if (readInput)
    ReadInput();
}

void EventSystem::OnLateUpdate() {
  presses_.clear();
  LayoutRebuilder::RebuildAll();
}

// Presses in progress are forgotten without up, exit or end-drag calls; the later end of such a
// touch finds no entry and is ignored.
void EventSystem::OnSceneUnloading() {
  pointers_.clear();
  hovered_.clear();
  presses_.clear();
}

}  // namespace kestrel::platform
