#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/base/BitCompare.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {
constexpr uint32_t kMayHoldCanvas = 1u << 0;  // bits of GameObject::lookupMarks() the UI uses

// Every canvas that exists, so the per-frame canvas list (layout, hit tests, drawing) never has
// to look through every object in the scene. Few canvases exist; a linear erase is fine.
struct Registry {
  std::vector<Canvas*> canvases;
  // Set when a canvas came: its object is marked when first asked, since a component's object is
  // set only after its constructor. Marks stay after a canvas goes, which "may" allows.
  bool stale = true;
};

Registry& Canvases() {
  static Registry registry;
  return registry;
}

std::vector<Canvas*>& AllCanvases() {
  return Canvases().canvases;
}

// Marks the objects of canvases that came since the last look.
void MarkCanvasHolders() {
  Registry& r = Canvases();
  if (r.stale) {
    for (const Canvas* c : r.canvases) c->gameObject().AddLookupMarks(kMayHoldCanvas);
    r.stale = false;
  }
}
}  // namespace

Canvas::Canvas() {
  AllCanvases().push_back(this);
  Canvases().stale = true;
}

Canvas::~Canvas() {
  std::vector<Canvas*>& all = AllCanvases();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  Canvases().stale = true;
}

bool Canvas::MayBeOn(const GameObject& object) {
  MarkCanvasHolders();
  return (object.lookupMarks() & kMayHoldCanvas) != 0;
}

glm::vec2 Canvas::screenSize() const {
  if (overrideSize_.x >= 1 && overrideSize_.y >= 1)
    return overrideSize_;
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const glm::vec2 screen = screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1.0f;
  const ScaleInputs inputs{screen, referenceResolution, matchWidthOrHeight};
  if (scaleKnown_ && SameBits(inputs, scaleInputs_))
    return scale_;
  scaleInputs_ = inputs;
  scaleKnown_ = true;
  scale_ = ComputeScale(screen);
  return scale_;
}

float Canvas::ComputeScale(glm::vec2 screen) const {
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float scale = std::exp2(logW + (logH - logW) * match);
  return (std::isfinite(scale) && scale > 0) ? scale : 1.0f;
}

Rect Canvas::safeArea() const {
  const float s = scaleFactor();
  Rect area = Screen::safeArea();
  if (overrideSize_.x >= 1 && overrideSize_.y >= 1)
    area = Rect{0, 0, overrideSize_.x, overrideSize_.y};
  return Rect{area.x / s, area.y / s, area.width / s, area.height / s};
}

Canvas* Canvas::FirstOn(const GameObject& object) {
  // Beyond a handful the components of the one object are the shorter list.
  constexpr size_t kFew = 8;
  const std::vector<Canvas*>& all = AllCanvases();
  if (all.size() > kFew)
    return object.GetComponent<Canvas>();
  Canvas* found = nullptr;
  for (Canvas* c : all) {
    if (&c->gameObject() != &object || c->IsDestroyed())
      continue;
    // Which of two comes first is the components' order, which the list does not keep.
    if (found != nullptr)
      return object.GetComponent<Canvas>();
    found = c;
  }
  return found;
}

Canvas* Canvas::RootOf(const GameObject& object) {
  Canvas* outermost = nullptr;
  MarkCanvasHolders();
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if ((t->gameObject().lookupMarks() & kMayHoldCanvas) == 0)
      continue;
    if (Canvas* c = FirstOn(t->gameObject()))
      outermost = c;
  }
  return outermost;
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> roots;
  ActiveCanvases(roots);
  return roots;
}

void Canvas::ActiveCanvases(std::vector<Canvas*>& roots) {
  roots.clear();
  if (!Engine::HasCurrent())
    return;
  const Engine& engine = Engine::Current();
  // Ordered as a walk over the scene's objects would meet them (object, then component order),
  // so canvases of equal sortingOrder keep their creation order.
  struct Entry {
    uint64_t objectOrder;
    size_t componentOrder;
    Canvas* canvas;
  };
  thread_local std::vector<Entry> entries;
  entries.clear();
  for (Canvas* c : AllCanvases()) {
    if (c->IsDestroyed() || !c->isActiveAndEnabled())
      continue;
    const std::optional<uint64_t> order = engine.VisitOrder(c->gameObject());
    // On a top-level object the first canvas is the root; only nested ones need the climb.
    const bool root = c->transform().parent() == nullptr
                          ? c->gameObject().GetComponent<Canvas>() == c
                          : RootOf(c->gameObject()) == c;
    if (!order || !root)
      continue;
    size_t position = 0;
    const auto& components = c->gameObject().components();
    while (position < components.size() && components[position].get() != c) ++position;
    entries.push_back(Entry{*order, position, c});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder)
      return a.canvas->sortingOrder < b.canvas->sortingOrder;
    if (a.objectOrder != b.objectOrder)
      return a.objectOrder < b.objectOrder;
    return a.componentOrder < b.componentOrder;
  });
  roots.reserve(entries.size());
  for (const Entry& e : entries) roots.push_back(e.canvas);
}

RectTransform* Canvas::rectTransform() const {
  return GetComponent<RectTransform>();
}

}  // namespace kestrel::platform
