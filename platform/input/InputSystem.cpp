/*
 * Holds the shared InputState and, once a frame, turns queued events into the touches, key bits,
 * mouse values, typed list and axes that readers see. OnFrameBegin first retires last frame's
 * results, then applies the events in order, and last derives deltas, touch phases and eased axes
 * from the outcome. Events that must wait go back into the queue for the next frame. Install ties
 * the state to one engine and wipes it when another takes over, so it has to run before input is
 * queued or read.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/detail/InputState.h"

namespace kestrel::platform {

namespace detail {
InputState& State() {
  // A function-local static is built on first use, so callers need not care about initialization
  // order between source files.
  static InputState state;
  return state;
}
}  // namespace detail

namespace {

using detail::InputEvent;
using detail::State;
using detail::TouchRecord;
using Kind = InputEvent::Kind;

// A new engine may sit at the address of the one before it; a frame count that went back
// tells them apart.
const Engine* g_engine = nullptr;
// The highest frame seen for g_engine, refreshed by both Install and OnFrameBegin. If it stood at
// 500 and an engine at the same address reports 0, Install takes that for a new engine.
int64_t g_lastFrame = 0;

// A second tap counts when it lands this close to the last one, this soon after it.
constexpr float kTapDistance = 50.0f;
constexpr double kTapInterval = 0.3;
// Keyboard axes ease at this many units per second.
constexpr float kAxisSpeed = 3.0f;

bool IsTouch(Kind k) {
  return k == Kind::TouchBegin || k == Kind::TouchMove || k == Kind::TouchEnd ||
         k == Kind::TouchCancel;
}

TouchRecord* FindTouch(int32_t id) {
  for (TouchRecord& t : State().touches) {
    if (t.touch.fingerId == id)
      return &t;
  }
  return nullptr;
}

// The down and up bits are set only on a real change of held, and stay set until the next
// OnFrameBegin resets them. Pressing a held key therefore gives no second down edge.
void SetKey(int code, bool pressed) {
  auto& s = State();
  if (code <= 0 || code >= kKeyCodeLimit)
    return;
  if (pressed && !s.held[code]) {
    s.held[code] = true;
    s.down[code] = true;
  } else if (!pressed && s.held[code]) {
    s.held[code] = false;
    s.up[code] = true;
  }
}

int MouseCode(int button) {
  return static_cast<int>(KeyCode::Mouse0) + button;
}

// Moves value toward raw by at most one step without overshooting. With dt 0.1 the step is 0.3, so
// holding a positive key gives 0.3, 0.6, 0.9, 1.0. Reversing at 0.6 starts from zero and gives
// -0.3 at once, not 0.3.
float EaseAxis(float value, float raw, float dt) {
  if (raw != 0.0f && value != 0.0f && (raw > 0.0f) != (value > 0.0f))
    value = 0.0f;  // snap through zero when the direction reverses
  const float step = kAxisSpeed * dt;
  if (value < raw)
    return std::min(raw, value + step);
  return std::max(raw, value - step);
}

// Opposite keys held together cancel to 0; two keys for the same direction still count as 1.
float KeyAxis(KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
  const auto& h = State().held;
  const bool neg = h[static_cast<int>(neg1)] || h[static_cast<int>(neg2)];
  const bool pos = h[static_cast<int>(pos1)] || h[static_cast<int>(pos2)];
  return (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
}

// Ctrl is read from held at the moment of the call, so it reflects the events applied before this
// key in the same frame.
TypedInput Typed(KeyCode key) {
  const auto& h = State().held;
  return TypedInput{
      {},
      key,
      h[static_cast<int>(KeyCode::LeftControl)] || h[static_cast<int>(KeyCode::RightControl)]};
}

// The channels touched in one promotion; a handful a frame, so a list searched in order, cleared
// on construction and keeping the caller's capacity.
struct ChannelSet {
  explicit ChannelSet(std::vector<int64_t>& storage) : items(storage) { items.clear(); }
  size_t count(int64_t channel) const {
    return std::find(items.begin(), items.end(), channel) != items.end() ? 1 : 0;
  }
  void insert(int64_t channel) {
    if (count(channel) == 0)
      items.push_back(channel);
  }
  std::vector<int64_t>& items;
};
}  // namespace

InputSystem& InputSystem::Instance() {
  static InputSystem system;
  return system;
}

void InputSystem::Install(Engine& engine) {
  // A match on address alone is not enough, so the frame count is compared too. The two mode flags
  // are set here because Clear leaves them alone.
  if (g_engine != &engine || engine.frameCount() < g_lastFrame) {
    State().Clear();
    State().simulateMouse = true;
    State().multiTouch = true;
    g_engine = &engine;
  }
  g_lastFrame = engine.frameCount();
  engine.AddSystem(&Instance());
}

void InputSystem::EnsureInstalled() {
  if (Engine::HasCurrent())
    Install(Engine::Current());
}

void InputSystem::OnFrameBegin() {
  auto& s = State();
  Engine& engine = Engine::Current();
  g_engine = &engine;
  g_lastFrame = engine.frameCount();
  const double now = engine.unscaledTime();

  // What ended last frame is gone now; what stays is stationary until moved.
  std::erase_if(s.touches, [](const TouchRecord& t) {
    return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
  });
  // The position is saved before any event moves it, so that the final pass can compute the whole
  // frame's movement.
  for (TouchRecord& t : s.touches) {
    t.previousPosition = t.touch.position;
    t.touch.phase = TouchPhase::Stationary;
    t.touch.deltaPosition = glm::vec2(0.0f);
  }
  s.down.reset();
  s.up.reset();
  s.typed.clear();
  s.claimed.reset();
  s.scroll = glm::vec2(0.0f);
  const glm::vec2 mouseBefore = s.mousePosition;

  // One change of state per finger, key or button a frame: a release queued right after its
  // press (or an end right after a begin) waits for the next frame, with everything queued
  // after it for the same finger, key or button.
  std::vector<InputEvent>& events = s.promoting;
  // Cleared before the swap so that the queue comes out empty while both vectors keep their
  // capacity. Events postponed in the loop below are pushed to s.queue, which must not be the
  // vector being iterated.
  events.clear();
  events.swap(s.queue);
  ChannelSet changed{s.changedChannels}, postponed{s.postponedChannels};
  auto channel = [](const InputEvent& e) -> int64_t {
    // Adding 2^40 keeps finger ids clear of key codes, which stay below 330, and keeps the channel
    // positive even for a negative 32-bit id.
    if (IsTouch(e.kind))
      return (int64_t{1} << 40) + e.id;
    // Mouse buttons use their key codes, so a button event and a key event for the same Mouse0
    // code share a channel. Kinds that fall through to -1 never wait.
    if (e.kind == Kind::MouseDown || e.kind == Kind::MouseUp)
      return MouseCode(e.id);
    if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp)
      return e.id;
    return -1;
  };

  for (const InputEvent& e : events) {
    const int64_t ch = channel(e);
    const bool transition =
        e.kind != Kind::TouchMove && e.kind != Kind::MouseMove && e.kind != Kind::Scroll;
    // Once one event of a channel waits, later ones wait too, which keeps their order. Down, up,
    // down for one key in a single frame takes three frames, one change in each. A move queued
    // behind its own begin also waits, so the Began frame shows the starting position.
    if (ch >= 0 && (postponed.count(ch) || (transition && changed.count(ch)) ||
                    (e.kind == Kind::TouchMove && changed.count(ch)))) {
      postponed.insert(ch);
      s.queue.push_back(e);
      continue;
    }
    switch (e.kind) {
      case Kind::TouchBegin: {
        if (FindTouch(e.id) != nullptr)
          break;  // already down; a repeated begin is ignored
        if (!s.multiTouch && !s.touches.empty())
          break;
        TouchRecord r;
        r.touch.fingerId = e.id;
        r.touch.position = r.touch.rawPosition = r.previousPosition = e.value;
        r.touch.phase = TouchPhase::Began;
        r.touch.tapCount = 1;
        // If a touch ended at time 1.0 at (100, 100), one beginning at 1.2 at (110, 100) is 0.2
        // later and 10 away, so its count is one more than the last. The initial lastTapTime of
        // -1e9 keeps the first touch at 1.
        if (now - s.lastTapTime <= kTapInterval &&
            glm::distance(e.value, s.lastTapPosition) <= kTapDistance) {
          r.touch.tapCount = s.lastTapCount + 1;
        }
        r.lastChange = now;
        s.touches.push_back(r);
        // The first finger to begin while none owns the mouse drives it until that finger ends or
        // is cancelled; the others leave the mouse alone.
        if (s.simulateMouse && s.mouseFinger < 0) {
          s.mouseFinger = e.id;
          s.mousePosition = e.value;
          SetKey(MouseCode(0), true);
        }
        changed.insert(ch);
        break;
      }
      case Kind::TouchMove: {
        TouchRecord* t = FindTouch(e.id);
        if (t == nullptr || t->touch.phase == TouchPhase::Ended ||
            t->touch.phase == TouchPhase::Canceled)
          break;
        t->touch.position = e.value;
        if (s.simulateMouse && s.mouseFinger == e.id)
          s.mousePosition = e.value;
        break;
      }
      case Kind::TouchEnd:
      case Kind::TouchCancel: {
        TouchRecord* t = FindTouch(e.id);
        if (t == nullptr)
          break;
        if (e.hasValue)
          t->touch.position = e.value;
        t->touch.phase = e.kind == Kind::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled;
        // A cancelled touch is not a tap, so it leaves the record used for counting as it was.
        if (e.kind == Kind::TouchEnd) {
          s.lastTapPosition = t->touch.position;
          s.lastTapTime = now;
          s.lastTapCount = t->touch.tapCount;
        }
        if (s.simulateMouse && s.mouseFinger == e.id) {
          s.mousePosition = t->touch.position;
          SetKey(MouseCode(0), false);
          // Frees the mouse for the next touch that begins; fingers already down do not take it
          // over.
          s.mouseFinger = -1;
        }
        changed.insert(ch);
        break;
      }
      case Kind::MouseMove:
        s.mousePosition = e.value;
        break;
      case Kind::MouseDown:
      case Kind::MouseUp: {
        const int code = MouseCode(e.id);
        // A repeated press or release changes nothing and does not mark the channel, so a real
        // change later in the queue can still apply this frame.
        if (s.held[code] != (e.kind == Kind::MouseDown)) {
          SetKey(code, e.kind == Kind::MouseDown);
          changed.insert(ch);
        }
        break;
      }
      case Kind::Scroll:
        s.scroll += e.value;
        break;
      case Kind::KeyDown:
      case Kind::KeyUp:
        if (s.held[e.id] != (e.kind == Kind::KeyDown)) {
          SetKey(e.id, e.kind == Kind::KeyDown);
          changed.insert(ch);
          if (e.kind == Kind::KeyDown)
            s.typed.push_back(Typed(static_cast<KeyCode>(e.id)));
        }
        break;
      case Kind::KeyRepeat:
        if (s.held[e.id])
          s.typed.push_back(Typed(static_cast<KeyCode>(e.id)));
        break;
      case Kind::Text:
        if (!e.text.empty())
          s.typed.push_back(TypedInput{e.text, KeyCode::None, false});
        break;
    }
  }

  for (TouchRecord& t : s.touches) {
    // Several moves in one frame collapse into their net movement. A touch that returns to where
    // it started stays Stationary, and a new one has a zero delta because its previous position
    // equals its first.
    t.touch.deltaPosition = t.touch.position - t.previousPosition;
    if (t.touch.phase == TouchPhase::Stationary && t.touch.deltaPosition != glm::vec2(0.0f))
      t.touch.phase = TouchPhase::Moved;
    // Stationary frames leave lastChange alone, so deltaTime spans the pause: a touch changed at
    // 1.0 and next moved at 1.5 reports 0.5.
    if (t.touch.phase != TouchPhase::Stationary) {
      t.touch.deltaTime = static_cast<float>(now - t.lastChange);
      t.lastChange = now;
    }
  }
  s.mouseDelta = s.mousePosition - mouseBefore;

  const float dt = engine.unscaledDeltaTime();
  // Runs after the event loop so that keys pressed or released this frame already count.
  s.horizontal = EaseAxis(
      s.horizontal, KeyAxis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow), dt);
  s.vertical = EaseAxis(s.vertical,
                        KeyAxis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow), dt);
}

}  // namespace kestrel::platform
