#include "platform/ui/UiGraphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {

struct GroupState {
  float alpha = 1.0f;
  bool blocks = true;
  std::optional<Rect> clip;
};

// What one canvas group on an object does to the alpha and raycast blocking below it.
void ApplyGroup(const CanvasGroup* g, GroupState& state) {
  if (g == nullptr || g->IsDestroyed() || !g->enabled())
    return;
  if (g->ignoreParentGroups) {
    state.alpha = 1.0f;
    state.blocks = true;
  }
  state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
  state.blocks = state.blocks && g->blocksRaycasts;
}

UiGraphicEntry MakeEntry(Graphic& graphic, const GroupState& state, int order,
                         const detail::RectFrame& frame) {
  UiGraphicEntry e;
  e.graphic = &graphic;
  e.color = graphic.color * graphic.tint();
  e.color.a *= state.alpha;
  e.clip = state.clip;
  e.blocksRaycasts = state.blocks;
  e.canvasOrder = order;
  e.frame = frame;
  return e;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.position(), b.position());
  const glm::vec2 hi =
      glm::max(lo, glm::min(glm::vec2(a.xMax(), a.yMax()), glm::vec2(b.xMax(), b.yMax())));
  return RectFromMinMax(lo, hi);
}

// `frame` is the frame of the nearest RectTransform above `go` (or the canvas area); the walk
// carries it down so each element's frame costs one step instead of a climb to the canvas.
// The root canvas passes its own frame in `rootFrame`: its rectangle is the screen.
void Visit(GameObject& go, GroupState state, int order, const detail::RectFrame& frame,
           std::vector<UiGraphicEntry>& out, const detail::RectFrame* rootFrame = nullptr) {
  // The walk only descends from active objects, so this object's own flag decides.
  if (!go.activeSelf() || go.IsDestroyed())
    return;
  if (Canvas::MayBeOn(go)) {
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled())
      return;
  }
  // Most objects hold no group; their components need not be looked through for one.
  if (CanvasGroup::MayBeOn(go)) {
    for (const auto& c : go.components()) ApplyGroup(ComponentCast<CanvasGroup>(c.get()), state);
  }
  const RectTransform* rt = go.GetComponent<RectTransform>();
  const detail::RectFrame own = rootFrame != nullptr ? *rootFrame
                                : rt != nullptr      ? detail::ChildFrame(frame, *rt)
                                                     : frame;
  // One pass over the components finds the graphics and the first mask.
  const RectMask2D* mask = nullptr;
  for (const auto& c : go.components()) {
    if (c->IsDestroyed())
      continue;
    auto* graphic = ComponentCast<Graphic>(c.get());
    if (graphic == nullptr) {
      if (mask == nullptr)
        mask = ComponentCast<RectMask2D>(c.get());
      continue;
    }
    if (!graphic->enabled() || rt == nullptr)
      continue;
    out.push_back(MakeEntry(*graphic, state, order, own));
  }
  if (mask != nullptr && mask->enabled() && rt != nullptr) {
    const Rect r = detail::ScreenBounds(own);
    state.clip = state.clip ? Intersect(*state.clip, r) : r;
  }
  for (Transform* child : go.transform().children())
    Visit(child->gameObject(), state, order, own, out);
}

// ---- the kept shape of the canvas trees ---------------------------------------------------

constexpr uint32_t kNone = UINT32_MAX;

// A component that matters to the walk, with what it is to it (a component may be several).
struct Part {
  Component* component;
  RectTransform* rect;
  Graphic* graphic;
  RectMask2D* mask;
  CanvasGroup* group;
  Canvas* canvas;
};

// One object of a canvas tree in walk order (a parent before its children). Branches that hold
// no graphic at all are left out: they add nothing to the list whatever their flags.
struct Node {
  GameObject* object;
  uint32_t end;  // index past the last node of this object's branch
  uint32_t firstPart;
  uint32_t partEnd;
  // The branch's graphics in Shape::graphics, the object's own first.
  uint32_t firstGraphic = 0;
  uint32_t graphicEnd = 0;
  uint32_t lastChild = kNone;
  uint32_t previousSibling = kNone;
  // Which of canvas, group and mask any of its parts is, so most objects skip those looks.
  uint8_t holds = 0;
};

enum Holds : uint8_t { kHoldsCanvas = 1, kHoldsGroup = 2, kHoldsMask = 4 };

// What the hit tests last worked out for one element's frame, and from what. Most of a HUD
// stands still between presses, so an element whose parent frame and own placement are the
// same bit for bit as last time takes the frame (and its inverse) kept here instead of the
// arithmetic again; anything else is worked out as the walk that works out every frame does.
struct FrameMemo {
  bool valid = false;
  bool inverseKnown = false;
  bool invertible = false;
  detail::RectFrame parent;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  glm::vec3 scale;
  glm::quat rotation;
  detail::RectFrame frame;
  glm::mat3 inverse;

  // Bit for bit, eight bytes at a time and in place: memcmp is a call for sizes like these.
  template <class T>
  static bool Same(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(uint32_t) == 0);
    const char* x = reinterpret_cast<const char*>(&a);
    const char* y = reinterpret_cast<const char*>(&b);
    uint64_t differ = 0;
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= sizeof(T); i += sizeof(uint64_t)) {
      uint64_t u, v;
      std::memcpy(&u, x + i, sizeof u);
      std::memcpy(&v, y + i, sizeof v);
      differ |= u ^ v;
    }
    if constexpr (sizeof(T) % sizeof(uint64_t) != 0) {
      uint32_t u, v;
      std::memcpy(&u, x + i, sizeof u);
      std::memcpy(&v, y + i, sizeof v);
      differ |= u ^ v;
    }
    return differ == 0;
  }

  // Everything ChildFrame reads.
  bool Holds(const detail::RectFrame& p, const RectTransform& e) const {
    const Transform& t = e.transform();
    return valid && Same(anchoredPosition, e.anchoredPosition) && Same(parent, p) &&
           Same(anchorMin, e.anchorMin) && Same(anchorMax, e.anchorMax) && Same(pivot, e.pivot) &&
           Same(sizeDelta, e.sizeDelta) && Same(scale, t.localScale()) &&
           Same(rotation, t.localRotation());
  }

  void Keep(const detail::RectFrame& p, const RectTransform& e) {
    const Transform& t = e.transform();
    parent = p;
    anchorMin = e.anchorMin;
    anchorMax = e.anchorMax;
    pivot = e.pivot;
    sizeDelta = e.sizeDelta;
    anchoredPosition = e.anchoredPosition;
    scale = t.localScale();
    rotation = t.localRotation();
    frame = detail::ChildFrame(p, e);
    valid = true;
    inverseKnown = false;
  }

  // detail::FrameContainsScreenPoint with the inverse kept.
  bool Contains(glm::vec2 screen) {
    if (!inverseKnown) {
      const float det = glm::determinant(frame.toScreen);
      invertible = std::isfinite(det) && std::fabs(det) >= 1e-12f;
      if (invertible)
        inverse = glm::inverse(frame.toScreen);
      inverseKnown = true;
    }
    return invertible && frame.rect.Contains(glm::vec2(inverse * glm::vec3(screen, 1.0f)));
  }
};

// An element's frame, worked out from its parent's on first use (with the same arithmetic as
// the walk that works out every frame), through its memo when it has one.
class LazyFrame {
 public:
  explicit LazyFrame(const detail::RectFrame& fixed) : ready_(true) {
    new (&frame_) detail::RectFrame(fixed);
    at_ = &frame_;
  }
  // Most elements are passed over without their frame: it is not even set to a default.
  LazyFrame(const LazyFrame& parent, const RectTransform* rt, FrameMemo* memo = nullptr)
      : parent_(&parent), rt_(rt), memo_(memo) {}

  const detail::RectFrame& Get() const {
    if (rt_ == nullptr && !ready_)
      return parent_->Get();  // an object without a RectTransform lies in its parent's frame
    if (!ready_) {
      const detail::RectFrame& parent = parent_->Get();
      if (memo_ != nullptr) {
        if (!memo_->Holds(parent, *rt_))
          memo_->Keep(parent, *rt_);
        at_ = &memo_->frame;
      } else {
        new (&frame_) detail::RectFrame(detail::ChildFrame(parent, *rt_));
        at_ = &frame_;
      }
      ready_ = true;
    }
    return *at_;
  }

  bool Contains(glm::vec2 screen) const {
    const detail::RectFrame& f = Get();
    if (memo_ != nullptr && rt_ != nullptr)
      return memo_->Contains(screen);
    return detail::FrameContainsScreenPoint(f, screen);
  }

 private:
  const LazyFrame* parent_ = nullptr;
  const RectTransform* rt_ = nullptr;
  FrameMemo* memo_ = nullptr;
  union {
    mutable detail::RectFrame frame_;
  };
  mutable const detail::RectFrame* at_ = nullptr;
  mutable bool ready_ = false;
};

const detail::RectFrame& FrameOf(const detail::RectFrame& f) {
  return f;
}
const detail::RectFrame& FrameOf(const LazyFrame& f) {
  return f.Get();
}

// The kept shape of one canvas tree; its root object is node 0.
struct Shape {
  const Canvas* canvas = nullptr;
  uint8_t channel = 0;  // marks this tree's objects (GameObject::WatchStructure)
  uint64_t version = 0;
  std::vector<Node> nodes;
  std::vector<Part> parts;
  // Every graphic in walk order, so a branch's graphics lie side by side.
  std::vector<Graphic*> graphics;
  // For a hit test: how many graphics before each one could take a press (see HitTargets).
  mutable std::vector<uint32_t> targetsBefore;
  mutable bool hitTesting = false;
  // One per node, read and written by the hit tests alone (not the nested one, see HitTargets).
  mutable std::vector<FrameMemo> memos;

  void Rebuild() {
    nodes.clear();
    parts.clear();
    graphics.clear();
    memos.clear();
    version = GameObject::structureVersion(channel);
    Build(canvas->gameObject(), true);
  }

  // Every object below is marked, inactive and graphic-less ones too: a change there may bring
  // a graphic in.
  bool Build(GameObject& go, bool keep) {
    go.WatchStructure(channel);
    const uint32_t index = static_cast<uint32_t>(nodes.size());
    const uint32_t firstPart = static_cast<uint32_t>(parts.size());
    const uint32_t firstGraphic = static_cast<uint32_t>(graphics.size());
    bool hasGraphic = false;
    uint8_t holds = 0;
    for (const auto& owned : go.components()) {
      Component* c = owned.get();
      Part part{c,
                ComponentCast<RectTransform>(c),
                ComponentCast<Graphic>(c),
                ComponentCast<RectMask2D>(c),
                ComponentCast<CanvasGroup>(c),
                ComponentCast<Canvas>(c)};
      if (part.rect || part.graphic || part.mask || part.group || part.canvas)
        parts.push_back(part);
      if (part.graphic != nullptr)
        graphics.push_back(part.graphic);
      hasGraphic = hasGraphic || part.graphic != nullptr;
      holds |= (part.canvas ? kHoldsCanvas : 0) | (part.group ? kHoldsGroup : 0) |
               (part.mask && !part.graphic ? kHoldsMask : 0);
    }
    nodes.push_back(Node{&go, 0, firstPart, static_cast<uint32_t>(parts.size())});
    nodes.back().holds = holds;
    nodes.back().firstGraphic = firstGraphic;
    uint32_t last = kNone;
    for (Transform* child : go.transform().children()) {
      const uint32_t at = static_cast<uint32_t>(nodes.size());
      if (!Build(child->gameObject(), false))
        continue;
      hasGraphic = true;
      nodes[at].previousSibling = last;
      last = at;
    }
    if (!hasGraphic && !keep) {
      nodes.resize(index);
      parts.resize(firstPart);
      graphics.resize(firstGraphic);
      return false;
    }
    nodes[index].end = static_cast<uint32_t>(nodes.size());
    nodes[index].graphicEnd = static_cast<uint32_t>(graphics.size());
    nodes[index].lastChild = last;
    return hasGraphic;
  }

  // GetComponent over the kept parts: the first one not destroyed.
  template <class T>
  T* First(const Node& n, T* Part::*role) const {
    for (uint32_t p = n.firstPart; p < n.partEnd; ++p) {
      if (parts[p].*role != nullptr && !parts[p].component->IsDestroyed())
        return parts[p].*role;
    }
    return nullptr;
  }

  // The checks Visit() makes on entering an object: false when its branch is skipped. Updates
  // the group state and finds the object's RectTransform.
  bool Enter(const Node& n, GroupState& state, const RectTransform*& rt) const {
    if (!Passes(n))
      return false;
    if ((n.holds & kHoldsGroup) != 0)
      ApplyGroups(n, state);
    rt = First(n, &Part::rect);
    return true;
  }

  bool Passes(const Node& n) const {
    const GameObject& go = *n.object;
    if (!go.activeSelf() || go.IsDestroyed())
      return false;
    if ((n.holds & kHoldsCanvas) != 0) {
      if (const Canvas* nested = First(n, &Part::canvas); nested && !nested->enabled())
        return false;
    }
    return true;
  }

  void ApplyGroups(const Node& n, GroupState& state) const {
    for (uint32_t p = n.firstPart; p < n.partEnd; ++p) ApplyGroup(parts[p].group, state);
  }

  // The first mask not destroyed among the components that are no graphic clips the children.
  template <class Frame>
  void ClipChildren(const Node& n, const RectTransform* rt, const Frame& own,
                    GroupState& state) const {
    if ((n.holds & kHoldsMask) == 0)
      return;
    const RectMask2D* mask = nullptr;
    for (uint32_t p = n.firstPart; p < n.partEnd && mask == nullptr; ++p) {
      if (parts[p].graphic == nullptr && parts[p].mask != nullptr &&
          !parts[p].component->IsDestroyed())
        mask = parts[p].mask;
    }
    if (mask != nullptr && mask->enabled() && rt != nullptr) {
      const Rect r = detail::ScreenBounds(FrameOf(own));
      state.clip = state.clip ? Intersect(*state.clip, r) : r;
    }
  }

  // Visit() over the kept shape.
  void Visit(uint32_t index, GroupState state, int order, const detail::RectFrame& frame,
             std::vector<UiGraphicEntry>& out, const detail::RectFrame* rootFrame = nullptr) const {
    const Node& n = nodes[index];
    const RectTransform* rt = nullptr;
    if (!Enter(n, state, rt))
      return;
    const detail::RectFrame own = rootFrame != nullptr ? *rootFrame
                                  : rt != nullptr      ? detail::ChildFrame(frame, *rt)
                                                       : frame;
    for (uint32_t p = n.firstPart; p < n.partEnd; ++p) {
      Graphic* graphic = parts[p].graphic;
      if (graphic == nullptr || graphic->IsDestroyed() || !graphic->enabled() || rt == nullptr)
        continue;
      out.push_back(MakeEntry(*graphic, state, order, own));
    }
    ClipChildren(n, rt, own, state);
    for (uint32_t child = index + 1; child < n.end; child = nodes[child].end)
      Visit(child, state, order, own, out);
  }

  // The list Visit() makes, read from its end: children last to first, then the object's own
  // graphics last to first, each offered when it would take a press at `screen`. Only the part
  // of the tree in front of the topmost hit is looked at, and frames are worked out only where
  // a graphic that could take the press (or a mask) needs them. False once `onHit` asked to
  // stop.
  // Counts the graphics that could take a press whatever lies above them, into
  // targetsBefore: a branch holding none of them is passed over without a look at its flags or
  // frames, which is what most of a HUD is (labels, bars, icons). False when a hit test on this
  // tree is already running further up the stack (onHit asked for another): that one keeps
  // its counts and this one looks at every branch.
  bool HitTargets() const {
    if (hitTesting)
      return false;
    targetsBefore.resize(graphics.size() + 1);
    uint32_t count = 0;
    for (size_t i = 0; i < graphics.size(); ++i) {
      targetsBefore[i] = count;
      const Graphic& g = *graphics[i];
      // Without branches: the three flags are read either way.
      count += static_cast<uint32_t>(!g.IsDestroyed() & g.enabled() & g.raycastTarget);
    }
    targetsBefore[graphics.size()] = count;
    memos.resize(nodes.size());
    hitTesting = true;
    return true;
  }

  bool MayTakeAPress(const Node& n, bool counted) const {
    return !counted || targetsBefore[n.graphicEnd] != targetsBefore[n.firstGraphic];
  }

  bool HitBackToFront(uint32_t index, const GroupState& above, const LazyFrame& parent,
                      glm::vec2 screen, detail::UiHitVisitor onHit, void* context,
                      bool counted) const {
    const Node& n = nodes[index];
    if (!MayTakeAPress(n, counted) || !Passes(n))
      return true;
    // The state is copied only where a group changes it.
    GroupState changed;
    const GroupState* state = &above;
    if ((n.holds & kHoldsGroup) != 0) {
      changed = above;
      ApplyGroups(n, changed);
      state = &changed;
    }
    const RectTransform* rt = First(n, &Part::rect);
    const LazyFrame own(parent, rt, counted ? &memos[index] : nullptr);
    return HitBranch(n, *state, own, rt, screen, onHit, context, counted);
  }

  bool HitBranch(const Node& n, const GroupState& state, const LazyFrame& own,
                 const RectTransform* rt, glm::vec2 screen, detail::UiHitVisitor onHit,
                 void* context, bool counted) const {
    if (n.lastChild != kNone) {
      GroupState clipped;
      const GroupState* inner = &state;
      if ((n.holds & kHoldsMask) != 0) {
        clipped = state;
        ClipChildren(n, rt, own, clipped);
        inner = &clipped;
      }
      for (uint32_t child = n.lastChild; child != kNone; child = nodes[child].previousSibling) {
        if (!HitBackToFront(child, *inner, own, screen, onHit, context, counted))
          return false;
      }
    }
    if (rt == nullptr || !state.blocks || (state.clip && !state.clip->Contains(screen)))
      return true;
    bool inside = false, tested = false;
    for (uint32_t p = n.partEnd; p-- > n.firstPart;) {
      Graphic* graphic = parts[p].graphic;
      if (graphic == nullptr || graphic->IsDestroyed() || !graphic->enabled() ||
          !graphic->raycastTarget)
        continue;
      if (!tested) {
        inside = own.Contains(screen);
        tested = true;
      }
      if (inside && !onHit(context, *graphic))
        return false;
    }
    return true;
  }
};

// One shape per root canvas met, each under a channel of its own, so a marker coming or going
// on one canvas leaves the others' shapes alone.
Shape& ShapeOf(const Canvas& canvas) {
  thread_local std::vector<std::unique_ptr<Shape>> shapes;
  for (const auto& shape : shapes) {
    if (shape->canvas != &canvas)
      continue;
    if (shape->version != GameObject::structureVersion(shape->channel))
      shape->Rebuild();
    return *shape;
  }
  // Out of channels (canvases come and go with scenes): start over, so no channel is shared by
  // two kept shapes. Every tree is built again when next asked for.
  if (shapes.size() + 1 >= GameObject::kStructureChannels)
    shapes.clear();
  auto shape = std::make_unique<Shape>();
  shape->canvas = &canvas;
  shape->channel = static_cast<uint8_t>(shapes.size() + 1);
  shape->Rebuild();
  shapes.push_back(std::move(shape));
  return *shapes.back();
}

}  // namespace

std::vector<UiGraphicEntry> CollectUiGraphics() {
  std::vector<UiGraphicEntry> out;
  CollectUiGraphics(out);
  return out;
}

void CollectUiGraphics(std::vector<UiGraphicEntry>& out) {
  out.clear();
  thread_local std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay)
      continue;
    const Shape& shape = ShapeOf(*canvas);
    const detail::RectFrame area = detail::CanvasAreaFrame(*canvas);
    const RectTransform* rt = shape.First(shape.nodes[0], &Part::rect);
    const detail::RectFrame own = rt != nullptr ? detail::CanvasOwnFrame(*rt, *canvas) : area;
    shape.Visit(0, GroupState{}, canvas->sortingOrder, area, out, &own);
  }
}

namespace detail {

void ForEachUiHit(glm::vec2 screen, UiHitVisitor onHit, void* context) {
  thread_local std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const Canvas& canvas = **it;
    if (canvas.renderMode != CanvasRenderMode::ScreenSpaceOverlay)
      continue;
    const Shape& shape = ShapeOf(canvas);
    const Node& n = shape.nodes[0];
    const bool counted = shape.HitTargets();
    // Clears the running mark however this tree's walk ends.
    struct Done {
      const Shape& shape;
      bool counted;
      ~Done() {
        if (counted)
          shape.hitTesting = false;
      }
    } done{shape, counted};
    if (!shape.MayTakeAPress(n, counted))
      continue;
    GroupState state;
    const RectTransform* rt = nullptr;
    if (!shape.Enter(n, state, rt))
      continue;
    // The root canvas's rectangle is the screen, whatever its RectTransform says.
    const LazyFrame own(rt != nullptr ? detail::CanvasOwnFrame(*rt, canvas)
                                      : detail::CanvasAreaFrame(canvas));
    if (!shape.HitBranch(n, state, own, rt, screen, onHit, context, counted))
      return;
  }
}

}  // namespace detail

namespace detail {

void CollectUiGraphicsWithoutCache(std::vector<UiGraphicEntry>& out) {
  out.clear();
  const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay)
      continue;
    GameObject& root = canvas->gameObject();
    const detail::RectFrame area = detail::CanvasAreaFrame(*canvas);
    const RectTransform* rt = root.GetComponent<RectTransform>();
    const detail::RectFrame own = rt != nullptr ? detail::CanvasOwnFrame(*rt, *canvas) : area;
    Visit(root, GroupState{}, canvas->sortingOrder, area, out, &own);
  }
}

}  // namespace detail

}  // namespace kestrel::platform
