#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/core/Engine.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/NotificationToasts.h"
#include "platform/ui/PageConfirmDialog.h"

namespace kestrel::platform {

class EventSystem;
class GlRenderer;
class InputBridge;
class SdlAudioSink;
class SdlClipboard;
class ScopedClipboard;
class TextShaper;
class DesktopTextMeasurer;
class DesktopRenderQuality;
class DesktopNotificationPermission;
class NotificationPermission;
struct RenderPreset;
class DesktopNotifier;

struct DesktopOptions {
  std::string title = "Kestrel";
  int width = 1280;
  int height = 720;
  bool vsync = true;
  // Frames per second the loop waits for when vsync is off; 0 runs as fast as it can.
  int targetFrameRate = 60;
  // No visible window (tests, screenshots, benchmarks): drawing still happens offscreen.
  bool hidden = false;
  bool resizable = true;
  bool audio = true;
  // False: the mouse, the wheel and the keys do not reach the game and minimising does not
  // pause it (a replay feeds its own recorded input); keys still reach onKeyDown.
  bool personInput = true;
  // Models named by MeshRenderers are read from its models/ folder; empty: the folder
  // $KESTREL_CONTENT_DIR names (without either, objects with a model draw their primitive).
  std::filesystem::path contentFolder;
  EngineOptions engine;
};

// The Linux front-end: an SDL2 window with an OpenGL 3.3 core context around one running
// Engine. Each frame it turns window events into input (InputBridge), steps the engine with
// the measured frame time (the engine runs its fixed steps from that time, so simulation does
// not depend on the drawing rate), draws the scene and the UI, and waits for the frame-rate
// limit. Sounds go to SDL audio; text layout uses the real fonts.
//
// Owns the engine: create the app first, then register and load scenes through engine().
class DesktopApp {
 public:
  static Result<std::unique_ptr<DesktopApp>> Create(DesktopOptions options);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  Engine& engine() { return *engine_; }
  EventSystem& events() { return *events_; }
  InputBridge& input() { return *input_; }
  TextShaper& shaper() { return *shaper_; }
  const GlRenderer& renderer() const { return *renderer_; }
  GlRenderer& renderer() { return *renderer_; }
  // Web pages wait for the player's confirmation here, then open in the system browser.
  PageConfirmDialog& pages() { return *pages_; }
  // Whether reminders may be posted (always: the daemon or the window shows them).
  NotificationPermission& notificationPermission();

  // One frame. With `frameTime` > 0 the engine steps by exactly that much (tests, recordings);
  // otherwise by the time measured since the last frame.
  void RunFrame(float frameTime = 0.0f);
  // Handles window events and draws the current state again without stepping the engine.
  void Redraw();
  // Called for every key pressed (repeats left out), before the game sees it.
  std::function<void(KeyCode)> onKeyDown;
  // Frames until the window is closed or the game asks to quit; then the game's quit.
  void Run();
  bool running() const { return running_; }

  void SetVsync(bool on);
  bool vsync() const { return vsync_; }
  void SetTargetFrameRate(int fps) { options_.targetFrameRate = fps < 0 ? 0 : fps; }
  int targetFrameRate() const { return options_.targetFrameRate; }
  // What the renderer draws at the chosen render quality (RenderQuality::Current() of a
  // running app is this app's and calls it).
  void SetRenderPreset(const RenderPreset& preset);
  void BindKey(KeyCode key, std::string objectPath);

  glm::ivec2 drawableSize() const { return size_; }
  // The last drawn frame, RGB, rows top to bottom.
  std::vector<uint8_t> ReadPixels();
  Status SaveScreenshot(const std::filesystem::path& path);

  // Frames per second over the last second of real time (0 until a second has passed).
  double framesPerSecond() const { return fps_; }
  int64_t framesDrawn() const { return framesDrawn_; }
  std::string glRendererName() const;

 private:
  DesktopApp() = default;
  Status Open();
  void PollEvents();
  void SyncTextInput();
  void Resize();
  void CreateTarget();
  void DestroyTarget();

  DesktopOptions options_;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
  bool running_ = true;
  bool textInputOn_ = false;
  glm::ivec2 size_{0, 0};
  uint32_t fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  uint64_t lastCounter_ = 0;
  double fpsWindowStart_ = 0;
  int fpsFrames_ = 0;
  double fps_ = 0;
  int64_t framesDrawn_ = 0;

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<InputBridge> input_;
  std::unique_ptr<TextShaper> shaper_;
  std::unique_ptr<DesktopTextMeasurer> measurer_;
  std::unique_ptr<GlRenderer> renderer_;
  std::unique_ptr<SdlAudioSink> audio_;
  std::unique_ptr<SdlClipboard> clipboard_;
  std::unique_ptr<ScopedClipboard> clipboardScope_;
  std::unique_ptr<NotificationToasts> notifications_;
  std::unique_ptr<PageConfirmDialog> pages_;
  std::unique_ptr<DesktopNotifier> notifier_;
  std::unique_ptr<DesktopNotificationPermission> permission_;
  std::unique_ptr<ScopedLocalNotifications> notificationScope_;
  std::unique_ptr<DesktopRenderQuality> quality_;  // last: it calls the others
};

}  // namespace kestrel::platform
