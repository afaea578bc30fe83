/*
 * Drives the input layer without a device: a test queues events through InputInjector, runs frames
 * on a HeadlessRuntime, then reads what Input and TextInput report for the latest frame. Queued
 * events show up only in the next frame run, so the order of injecting, running and checking is
 * what gives each expected number its meaning. The tests cover keys, touches, the mouse, axes,
 * named buttons and typed text. The last ones check text cleaning on its own and that no input
 * state leaks from one engine into the next.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/input/TextInput.h"

namespace kestrel::platform {
namespace {

// gtest builds a new fixture for each test, so every test starts with its own runtime and frames
// count from 1. The fixed step of 0.02 s makes results that depend on time repeatable.
class InputTest : public ::testing::Test {
 protected:
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
};

// Records what a component saw in each Update, to prove the state is there for game code.
struct KeyWatcher : Component {
  // Frame numbers are kept rather than flags, so a report that comes late, twice or not at all
  // shows up as a different list.
  std::vector<int> downFrames, upFrames, heldFrames;
  void Update() override {
    const int f = static_cast<int>(Time::frameCount());
    if (Input::GetKeyDown(KeyCode::Space))
      downFrames.push_back(f);
    if (Input::GetKeyUp(KeyCode::Space))
      upFrames.push_back(f);
    if (Input::GetKey(KeyCode::Space))
      heldFrames.push_back(f);
  }
};

TEST_F(InputTest, KeyDownAndUpLastExactlyOneFrame) {
  auto* w = CreateObject("W")->AddComponent<KeyWatcher>();
  // An empty frame goes first, so the press queued after it must appear in frame 2 and not before.
  runtime.RunFrame();  // frame 1
  InputInjector::PressKey(KeyCode::Space);
  runtime.RunFrames(3);  // frames 2..4
  InputInjector::ReleaseKey(KeyCode::Space);
  runtime.RunFrames(2);  // frames 5..6
  EXPECT_EQ(w->downFrames, (std::vector<int>{2}));
  EXPECT_EQ(w->heldFrames, (std::vector<int>{2, 3, 4}));
  // The release frame reports the key as up but no longer as held: 5 is in this list and missing
  // from heldFrames.
  EXPECT_EQ(w->upFrames, (std::vector<int>{5}));
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenInTwoFrames) {
  auto* w = CreateObject("W")->AddComponent<KeyWatcher>();
  // Press and release are both queued before frame 1. The release waits for frame 2, otherwise
  // game code polling once per frame would miss the tap.
  InputInjector::TapKey(KeyCode::Space);
  runtime.RunFrames(3);
  EXPECT_EQ(w->downFrames, (std::vector<int>{1}));
  EXPECT_EQ(w->upFrames, (std::vector<int>{2}));
  EXPECT_EQ(w->heldFrames, (std::vector<int>{1}));
}

TEST_F(InputTest, KeysByName) {
  InputInjector::PressKey(KeyCode::LeftShift);
  InputInjector::PressKey(KeyCode::W);
  runtime.RunFrame();
  EXPECT_TRUE(Input::GetKey("left shift"));
  EXPECT_TRUE(Input::GetKeyDown("W"));
  EXPECT_FALSE(Input::GetKey("space"));
  // The capture must exist before the failing lookups, as it is what counts their error.
  LogCapture capture;
  SetLogEcho(false);
  EXPECT_FALSE(Input::GetKey("no such key"));
  EXPECT_FALSE(Input::GetKey("no such key"));
  SetLogEcho(true);
  // Two lookups of the same unknown name log one error, so polling a bad name every frame does not
  // flood the log.
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains("no such key"));
  EXPECT_EQ(KeyCodeFromName("f12"), KeyCode::F12);
  EXPECT_EQ(KeyCodeFromName("mouse 2"), KeyCode::Mouse2);
  EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyCodeName(KeyCode::UpArrow), "up");
  EXPECT_EQ(KeyCodeFromName(KeyCodeName(KeyCode::RightControl)), KeyCode::RightControl);
}

TEST_F(InputTest, TouchGoesThroughItsPhases) {
  InputInjector::BeginTouch(7, {100, 200});
  runtime.RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  // GetTouch takes an index, not the finger id: finger 7 is at index 0. The result is a copy, so
  // it is fetched again after each frame.
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, glm::vec2(100, 200));
  EXPECT_EQ(t.deltaPosition, glm::vec2(0, 0));

  InputInjector::MoveTouch(7, {130, 190});
  InputInjector::MoveTouch(7, {140, 180});  // moves within one frame merge
  runtime.RunFrame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, glm::vec2(140, 180));
  // Measured from the last frame's position, not the last move: (140 - 100, 180 - 200). Counting
  // only the second move would give (10, -10).
  EXPECT_EQ(t.deltaPosition, glm::vec2(40, -20));
  EXPECT_EQ(t.rawPosition, glm::vec2(100, 200));

  runtime.RunFrame();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition, glm::vec2(0, 0));

  InputInjector::EndTouch(7, {150, 180});
  runtime.RunFrame();
  // An ended touch stays listed for one frame so its end can be seen, and is gone in the next.
  ASSERT_EQ(Input::touchCount(), 1);
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, glm::vec2(10, 0));
  runtime.RunFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TwoFingersKeepTheirOrderAndIds) {
  InputInjector::BeginTouch(3, {10, 10});
  InputInjector::BeginTouch(1, {500, 500});
  runtime.RunFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Touches are listed in the order they began, not by id.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  InputInjector::EndTouch(3);
  InputInjector::MoveTouch(1, {520, 480});
  runtime.RunFrame();
  // The ended touch keeps index 0 for its last frame, so finger 1 moves down from index 1 only in
  // the frame after.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  runtime.RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, QuickTapIsReportedAcrossTwoFramesAndCounted) {
  InputInjector::BeginTouch(0, {300, 300});
  InputInjector::EndTouch(0);
  runtime.RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  runtime.RunFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // A second tap at the same place soon after counts as a double tap.
  InputInjector::BeginTouch(0, {305, 298});
  runtime.RunFrame();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
  InputInjector::EndTouch(0);
  runtime.RunFrames(30);  // 0.6 s later
  // The place is the same as for the second tap, so it is the pause alone that starts the count
  // again at 1.
  InputInjector::BeginTouch(0, {305, 298});
  runtime.RunFrame();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(InputTest, TouchDrivesTheMouseUnlessTurnedOff) {
  InputInjector::BeginTouch(0, {50, 60});
  runtime.RunFrame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(50, 60, 0));
  InputInjector::MoveTouch(0, {70, 60});
  runtime.RunFrame();
  // The finger moved 20 pixels and the axis reads 2, which is 0.1 per pixel.
  EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), 2.0f, 1e-5f);
  InputInjector::EndTouch(0);
  runtime.RunFrame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  InputInjector::SetSimulateMouseWithTouches(false);
  InputInjector::BeginTouch(1, {10, 10});
  InputInjector::SetMousePosition({400, 300});
  InputInjector::PressMouseButton(1);
  InputInjector::Scroll({0, 2});
  runtime.RunFrame();
  // With simulation off, the new touch neither presses button 0 nor moves the pointer to (10, 10).
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(400, 300, 0));
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 2));
  runtime.RunFrame();
  // Scroll lasts a single frame, while the button stays held until released.
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, HorizontalAxisEasesAndSnapsOnReversal) {
  InputInjector::PressKey(KeyCode::D);
  runtime.RunFrame();
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.06f, 1e-5f);  // 3/s over 0.02 s
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  runtime.RunFrames(20);
  // 21 steps of 0.06 would make 1.26, so the value has been clamped, and the exact comparison
  // holds.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  InputInjector::ReleaseKey(KeyCode::D);
  InputInjector::PressKey(KeyCode::LeftArrow);
  runtime.RunFrame();
  // On reversal the axis drops from 1 to 0 before easing: 0 - 0.06. Without the snap it would
  // still be at 0.94.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST_F(InputTest, ButtonsMapToKeysAndMouse) {
  InputInjector::PressMouseButton(0);
  runtime.RunFrame();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  // Mouse buttons can also be read as key codes.
  EXPECT_TRUE(Input::GetKey(KeyCode::Mouse0));
  InputInjector::PressKey(KeyCode::Space);
  runtime.RunFrame();
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
}

// A later engine (often at the same address) must not see what an earlier one held.
std::vector<std::string> Describe(const std::vector<TypedInput>& typed) {
  // Flattens each entry to a string so order and content compare in one go. An entry without a key
  // is text; Backspace with control held becomes "ctrl+backspace".
  std::vector<std::string> out;
  for (const TypedInput& t : typed)
    out.push_back(t.key == KeyCode::None
                      ? "text " + t.text
                      : std::string(t.control ? "ctrl+" : "") + std::string(KeyCodeName(t.key)));
  return out;
}

TEST_F(InputTest, TypedTextAndKeyPressesArriveInOrderForOneFrame) {
  // Control goes down a frame earlier, so it is already held when Backspace arrives.
  InputInjector::PressKey(KeyCode::LeftControl);
  runtime.RunFrame();
  InputInjector::TypeText("Al");
  InputInjector::PressKey(KeyCode::Backspace);
  InputInjector::RepeatKey(KeyCode::Backspace);  // held: a second press for edit boxes
  InputInjector::TypeText("\x07\xfe");           // nothing left once cleaned
  InputInjector::TypeText("\u0639\u200c");       // Persian letter and non-joiner stay
  InputInjector::RepeatKey(KeyCode::Delete);     // not held: ignored
  runtime.RunFrame();
  EXPECT_EQ(Describe(TextInput::typed()),
            (std::vector<std::string>{"text Al", "ctrl+backspace", "ctrl+backspace",
                                      "text \u0639\u200c"}));
  EXPECT_EQ(Input::GetKeyDown(KeyCode::Backspace), true);
  runtime.RunFrame();
  EXPECT_TRUE(TextInput::typed().empty());
  // Resetting the input drops what was typed but not the edit box's hold on the keyboard.
  TextInput::SetActive(true);
  InputInjector::TypeText("x");
  // The reset comes before the frame runs, so the "x" still waiting in the queue must never
  // arrive.
  Input::ResetInputAxes();
  runtime.RunFrame();
  EXPECT_TRUE(TextInput::typed().empty());
  EXPECT_TRUE(TextInput::active());
  TextInput::SetActive(false);
}

TEST(TextInputTest, CleanDropsBrokenBytesAndControls) {
  struct Case {
    std::string in, out;
  };
  // Bad bytes vanish without a substitute character, and the good text on both sides closes up.
  // The last case must come through unchanged: joiners are invisible too, but scripts and emoji
  // need them.
  const Case cases[] = {
      {"Ali", "Ali"},
      {"a\tb\r\nc\x7f\u0085d", "abcd"},                  // C0, DEL, C1
      {"\xc0\xafx\xed\xa0\x80y\xf4\x90\x80\x80", "xy"},  // overlong, surrogate, > U+10FFFF
      {"z\xe2\x82", "z"},                                // cut at the end
      {"\u202eevil\u2066\u2028", "evil"},                // override, isolate, separator
      {"\u0645\u200d\U0001F600", "\u0645\u200d\U0001F600"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextInput::Clean(c.in), c.out) << c.in;
}

TEST(InputEngineTest, ANewEngineStartsClean) {
  {
    // The inner block destroys this engine while Q and the touch are still down, so nothing but
    // the engine change can clear them.
    HeadlessRuntime first{EngineOptions{}, 0.02f};
    InputInjector::PressKey(KeyCode::Q);
    InputInjector::BeginTouch(4, {1, 1});
    InputInjector::SetSimulateMouseWithTouches(false);
    first.RunFrames(3);
    ASSERT_TRUE(Input::GetKey(KeyCode::Q));
  }
  HeadlessRuntime second{EngineOptions{}, 0.02f};
  // A key pressed in the new engine shows that input does arrive there, so the missing Q is not
  // just dead input.
  InputInjector::PressKey(KeyCode::E);
  second.RunFrame();
  EXPECT_FALSE(Input::GetKey(KeyCode::Q));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::mousePresent());  // mouse simulation from touches is back on
}

}  // namespace
}  // namespace kestrel::platform
