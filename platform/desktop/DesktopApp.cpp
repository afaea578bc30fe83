/*
 * Opens an SDL window with an OpenGL 3.3 core context and runs the engine inside it. Create builds
 * the app through Open, which starts the parts in order of dependency and stops at the first
 * failure; the destructor then takes down whatever was started. A turn of RunFrame feeds pending
 * SDL events to the input bridge, steps the engine, draws into the window's back buffer and swaps.
 * The drawable size in size_ is shared by Screen, the renderer, the offscreen target and the pixel
 * readback, and Resize keeps them in agreement. ReadPixels draws the current state again into that
 * offscreen target for screenshots.
 */
#include "platform/desktop/DesktopApp.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "platform/camera/Screen.h"
#include "platform/desktop/DesktopNotificationPermission.h"
#include "platform/desktop/DesktopNotifier.h"
#include "platform/desktop/DesktopRenderQuality.h"
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/GlFunctions.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/InputBridge.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/SdlAudioSink.h"
#include "platform/desktop/SdlClipboard.h"
#include "platform/desktop/SystemBrowser.h"
#include "platform/desktop/TextShaper.h"
#include "platform/input/InputInjector.h"
#include "platform/input/TextInput.h"
#include "platform/present/AudioOutput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextMeasurer.h"

namespace kestrel::platform {

namespace {

SDL_Window* Window(void* w) {
  return static_cast<SDL_Window*>(w);
}

KeyCode ToKeyCode(SDL_Keycode k) {
  // Letters and digits are cast unchanged, so KeyCode must number them as SDL does, by their ASCII
  // codes: SDLK_a is 97 and SDLK_0 is 48.
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9))
    return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    // Both Enter keys become Return, so code behind this point cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    default:
      break;
  }
  // Works by offset, so F1 to F12 must be consecutive in KeyCode: SDLK_F5 lies 4 above SDLK_F1 and
  // becomes KeyCode::F1 + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

// Stays in double because the counter can be large: a float would lose the milliseconds that frame
// timing needs. At a frequency of 10,000,000 a count of 25,000,000 gives 2.5.
double Seconds(uint64_t counter) {
  return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

Result<std::unique_ptr<DesktopApp>> DesktopApp::Create(DesktopOptions options) {
  std::unique_ptr<DesktopApp> app(new DesktopApp());
  app->options_ = std::move(options);
  // When Open fails, the half-built app is destroyed on return, so the destructor must cope with
  // members that were never set.
  if (Status s = app->Open(); !s)
    return s.error();
  return app;
}

Status DesktopApp::Open() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return Error{std::string("desktop: SDL could not start the video (no display?): ") +
                 SDL_GetError()};
  // The context attributes take effect only if they are set before the window and its context are
  // created.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the drawable can have more pixels than the window has units, which is
  // why Resize asks for both sizes.
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.hidden)
    flags |= SDL_WINDOW_HIDDEN;
  if (options_.resizable)
    flags |= SDL_WINDOW_RESIZABLE;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options_.width), std::max(1, options_.height), flags);
  if (window_ == nullptr)
    return Error{std::string("desktop: cannot open a window: ") + SDL_GetError()};
  context_ = SDL_GL_CreateContext(Window(window_));
  if (context_ == nullptr)
    return Error{std::string("desktop: no OpenGL 3.3 core context: ") + SDL_GetError()};
  // Creating the context also made it current, which looking up and calling GL functions needs.
  // Nothing above this line may call through gl::.
  const std::string missing = gl::LoadFunctions(&SDL_GL_GetProcAddress);
  if (!missing.empty())
    return Error{"desktop: the OpenGL driver lacks " + missing};
  SetVsync(options_.vsync);

  Result<FontSet> fonts = LocateFonts();
  if (!fonts)
    return fonts.error();
  auto shaper = TextShaper::Create(*fonts);
  if (!shaper)
    return shaper.error();
  // The renderer is built on this shaper, so the shaper is stored first and the destructor
  // releases it after the renderer.
  shaper_ = std::move(*shaper);
  auto renderer = GlRenderer::Create(*shaper_);
  if (!renderer)
    return renderer.error();
  renderer_ = std::move(*renderer);
  renderer_->models().SetContentFolder(options_.contentFolder.empty() ? ContentFolder({})
                                                                      : options_.contentFolder);

  engine_ = std::make_unique<Engine>(options_.engine);
  events_ = std::make_unique<EventSystem>(*engine_);
  input_ = std::make_unique<InputBridge>();
  // SDL starts with text input on; it stays off until an edit box takes the keyboard.
  SDL_StopTextInput();
  textInputOn_ = false;
  InputInjector::SetSimulateMouseWithTouches(false);
  measurer_ = std::make_unique<DesktopTextMeasurer>(*shaper_);
  // The global measurer is handed over as a plain pointer into measurer_, as the audio sink is
  // below; the destructor clears both before freeing the objects.
  SetTextMeasurer(measurer_.get());
  if (options_.audio) {
    audio_ = std::make_unique<SdlAudioSink>();
    AudioOutput::SetSink(audio_.get());
  }
  clipboard_ = std::make_unique<SdlClipboard>();
  clipboardScope_ = std::make_unique<ScopedClipboard>(*clipboard_);
  quality_ = std::make_unique<DesktopRenderQuality>(*this);
  // Passes on vsync_, the outcome of SetVsync, and not the option, since the driver may have
  // refused.
  quality_->SetVSync(vsync_);
  quality_->SetTargetFrameRate(options_.targetFrameRate);
  // Reminders show in the window, and on the desktop as well when a daemon runs.
  notifications_ = std::make_unique<NotificationToasts>();
  notifier_ = DesktopNotifier::Connect(options_.title.c_str());
  // The callback keeps a raw pointer to the notifier, so notifier_ must stay alive for as long as
  // the toasts can call forward. Without an available notifier the callback stays unset.
  if (notifier_->available())
    notifications_->forward = [n = notifier_.get()](const LocalNotification& note) {
      n->Show(note);
    };
  notificationScope_ = std::make_unique<ScopedLocalNotifications>(notifications_.get());
  permission_ = std::make_unique<DesktopNotificationPermission>(notifier_->available());
  pages_ = std::make_unique<PageConfirmDialog>();
  pages_->launch = OpenInSystemBrowser;
  // Needs both the GL functions and input_, so it comes after them. This first call also creates
  // the offscreen target.
  Resize();
  // The clocks start after the slow setup, so loading time counts neither as frame time nor
  // towards the first fps figure.
  lastCounter_ = SDL_GetPerformanceCounter();
  fpsWindowStart_ = Seconds(lastCounter_);
  LogInfo("desktop: " + glRendererName() + ", " + std::to_string(size_.x) + "x" +
          std::to_string(size_.y) + ", fonts " + fonts->latin.filename().string() + " + " +
          fonts->arabic.filename().string());
  return Status::Ok();
}

// The order matters. Scopes go before the objects they refer to, global pointers are cleared
// before their targets are freed, the engine goes before the renderer, and GL objects go while the
// context still exists. The null checks cover an Open that failed partway.
DesktopApp::~DesktopApp() {
  clipboardScope_.reset();
  clipboard_.reset();
  notificationScope_.reset();
  pages_.reset();
  if (audio_) {
    AudioOutput::SetSink(nullptr);
    audio_.reset();
  }
  if (measurer_) {
    SetTextMeasurer(nullptr);
    measurer_.reset();
  }
  events_.reset();
  engine_.reset();
  renderer_.reset();
  if (context_ != nullptr) {
    DestroyTarget();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  shaper_.reset();
  if (window_ != nullptr)
    SDL_DestroyWindow(Window(window_));
  Screen::Reset();
  SDL_Quit();
}

std::string DesktopApp::glRendererName() const {
  // The function pointer is null until LoadFunctions has run. The strings themselves may be null
  // too, hence the "?" fallbacks.
  if (gl::GetString == nullptr)
    return "no OpenGL";
  const auto* r = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  return std::string(r ? r : "?") + " / OpenGL " + (v ? v : "?");
}

void DesktopApp::SetVsync(bool on) {
  // SDL returns 0 when it accepts the interval, so vsync_ is true only if vsync was asked for and
  // granted. RunFrame relies on this: after a refusal its own frame-rate limit takes over.
  vsync_ = on && SDL_GL_SetSwapInterval(1) == 0;
  if (!on)
    SDL_GL_SetSwapInterval(0);
}

void DesktopApp::SetRenderPreset(const RenderPreset& preset) {
  renderer_->preset = preset;
}

void DesktopApp::BindKey(KeyCode key, std::string objectPath) {
  input_->BindKey(key, std::move(objectPath));
}

void DesktopApp::CreateTarget() {
  gl::GenFramebuffers(1, &fbo_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::GenRenderbuffers(1, &colorBuffer_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size_.x, size_.y);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  gl::GenRenderbuffers(1, &depthBuffer_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size_.x, size_.y);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  // An incomplete target is only logged, because normal frames go straight to the window; just
  // ReadPixels draws here.
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError("desktop: the offscreen framebuffer is incomplete; frames will be blank");
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void DesktopApp::DestroyTarget() {
  if (fbo_ == 0)
    return;
  gl::DeleteFramebuffers(1, &fbo_);
  gl::DeleteRenderbuffers(1, &colorBuffer_);
  gl::DeleteRenderbuffers(1, &depthBuffer_);
  // Zero marks the target as absent, which makes a second DestroyTarget harmless and tells Resize
  // to create a new one.
  fbo_ = colorBuffer_ = depthBuffer_ = 0;
}

void DesktopApp::Resize() {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(Window(window_), &w, &h);
  SDL_GL_GetDrawableSize(Window(window_), &dw, &dh);
  // At least one pixel each way, so a window that reports no area still gets valid storage.
  const glm::ivec2 size{std::max(1, dw), std::max(1, dh)};
  // Done before the early return, because the window size can change while the pixel size does
  // not. Input needs both to map the mouse: an 800x600 window may have a 1600x1200 drawable.
  input_->SetWindowSize({w, h}, size);
  // SDL can send both SIZE_CHANGED and RESIZED for one resize; the second ends here without
  // rebuilding the target.
  if (size == size_ && fbo_ != 0)
    return;
  size_ = size;
  Screen::SetResolution(size_.x, size_.y);
  DestroyTarget();
  CreateTarget();
}

NotificationPermission& DesktopApp::notificationPermission() {
  return *permission_;
}

void DesktopApp::SyncTextInput() {
  // The system's text input (and its on-screen keyboard or input method) is on only while an
  // edit box has the keyboard, so keys typed elsewhere stay plain keys.
  const bool wanted = TextInput::active();
  if (wanted == textInputOn_)
    return;
  textInputOn_ = wanted;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void DesktopApp::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // With personInput off, the mouse and minimise or restore events are dropped here. Quit,
    // resizing, focus loss and onKeyDown still work.
    if (!options_.personInput &&
        (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
         e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL ||
         (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                                        e.window.event == SDL_WINDOWEVENT_RESTORED))))
      continue;
    switch (e.type) {
      case SDL_QUIT:
        running_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          Resize();
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          engine_->SetApplicationPaused(true);
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
          engine_->SetApplicationPaused(false);
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          input_->ReleaseAll();
        break;
      case SDL_MOUSEBUTTONDOWN: {
        // Left is 0 and right is 1; the middle button and any side buttons all become 2.
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                 : 2;
        input_->MouseDown(button, {e.button.x, e.button.y}, (SDL_GetModState() & KMOD_CTRL) != 0);
        break;
      }
      case SDL_MOUSEBUTTONUP: {
        const int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                           : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                 : 2;
        input_->MouseUp(button, {e.button.x, e.button.y});
        break;
      }
      case SDL_MOUSEMOTION:
        input_->MouseMove({e.motion.x, e.motion.y});
        break;
      case SDL_MOUSEWHEEL:
        // preciseY carries fractions of a notch from smooth wheels; when it is zero the
        // whole-notch count is used.
        input_->Wheel(e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y));
        break;
      case SDL_TEXTINPUT:
        if (options_.personInput)
          input_->Text(std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
        break;
      case SDL_KEYDOWN:
        // Auto-repeat never reaches onKeyDown or Key, so a held key counts as one press there.
        if (e.key.repeat) {
          if (options_.personInput)
            input_->KeyRepeat(ToKeyCode(e.key.keysym.sym));
          break;
        }
        // Runs even with personInput off, so a host can react to keys that the game does not
        // receive.
        if (onKeyDown)
          onKeyDown(ToKeyCode(e.key.keysym.sym));
        if (options_.personInput)
          input_->Key(ToKeyCode(e.key.keysym.sym), true);
        break;
      case SDL_KEYUP:
        if (options_.personInput)
          input_->Key(ToKeyCode(e.key.keysym.sym), false);
        break;
      default:
        break;
    }
  }
}

// A positive frameTime is used as the step and switches the frame-rate limit off; zero or less
// means the time measured since the last frame.
void DesktopApp::RunFrame(float frameTime) {
  const uint64_t frameStart = SDL_GetPerformanceCounter();
  // Events come before OnFrame and Step, so the step sees input that arrived just before it.
  PollEvents();
  input_->OnFrame();
  float dt = frameTime;
  if (dt <= 0)
    dt = static_cast<float>(Seconds(frameStart - lastCounter_));
  lastCounter_ = frameStart;
  engine_->Step(std::max(dt, 0.0f));
  // Follows the step, in which an edit box may have gained or lost the keyboard.
  SyncTextInput();
  if (notifications_)
    notifications_->Update();
  if (engine_->quitRequested())
    running_ = false;

  // Drawn straight into the window's back buffer: under software GL an offscreen target and
  // a copy would cost a full-screen pass per frame.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer_->Render(size_, engine_->frameCount());
  SDL_GL_SwapWindow(Window(window_));
  ++framesDrawn_;

  const double now = Seconds(SDL_GetPerformanceCounter());
  ++fpsFrames_;
  // The rate is averaged over at least one second: 61 frames in 1.02 seconds give about 59.8.
  if (now - fpsWindowStart_ >= 1.0) {
    fps_ = fpsFrames_ / (now - fpsWindowStart_);
    fpsFrames_ = 0;
    fpsWindowStart_ = now;
  }
  // The frame-rate limit, when vsync does not pace the loop.
  if (!vsync_ && options_.targetFrameRate > 0 && frameTime <= 0) {
    // The deadline counts from the start of the frame, so work already done is included. At a
    // target of 60 with 5 ms spent, about 11.67 ms are left: SDL_Delay gets 10 whole milliseconds
    // and the loop below spins through the rest, as a sleep may overrun.
    const double until = Seconds(frameStart) + 1.0 / options_.targetFrameRate;
    double left = until - Seconds(SDL_GetPerformanceCounter());
    if (left > 0.002)
      SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    while (Seconds(SDL_GetPerformanceCounter()) < until) {
    }
  }
}

// Shows the current state again without stepping the engine, while still handling window events.
void DesktopApp::Redraw() {
  PollEvents();
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  renderer_->Render(size_, engine_->frameCount());
  SDL_GL_SwapWindow(Window(window_));
  ++framesDrawn_;
  // No vsync to pace a paused picture: a sixtieth of a second is plenty.
  SDL_Delay(16);
}

void DesktopApp::Run() {
  // Restarts the clock so the first step does not include the time between Open and Run.
  lastCounter_ = SDL_GetPerformanceCounter();
  while (running_) RunFrame();
  engine_->Quit();
}

std::vector<uint8_t> DesktopApp::ReadPixels() {
  // The window's buffers are undefined after a swap, so the current state is drawn again into
  // the offscreen target (no simulation step in between) and read from there.
  std::vector<uint8_t> rgba(static_cast<size_t>(size_.x) * size_.y * 4);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  renderer_->Render(size_, engine_->frameCount());
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  // Rows must come back without padding, because the offsets below assume exactly four bytes per
  // pixel.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL rows run bottom to top; images run top to bottom.
  std::vector<uint8_t> rgb(static_cast<size_t>(size_.x) * size_.y * 3);
  for (int y = 0; y < size_.y; ++y) {
    // Flips the rows: at a height of 600, output row 0 comes from GL row 599. The copy then takes
    // three of every four bytes, dropping alpha.
    const uint8_t* src = &rgba[static_cast<size_t>(size_.y - 1 - y) * size_.x * 4];
    uint8_t* dst = &rgb[static_cast<size_t>(y) * size_.x * 3];
    for (int x = 0; x < size_.x; ++x) std::memcpy(dst + x * 3, src + x * 4, 3);
  }
  return rgb;
}

Status DesktopApp::SaveScreenshot(const std::filesystem::path& path) {
  const std::vector<uint8_t> rgb = ReadPixels();
  return WritePng(path, rgb.data(), size_.x, size_.y, 3);
}

}  // namespace kestrel::platform
