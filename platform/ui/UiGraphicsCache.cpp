#include "platform/ui/UiGraphicsCache.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGroupState.h"

namespace kestrel::platform::detail {

namespace {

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
  RectFrame parent;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  glm::vec3 scale;
  glm::quat rotation;
  RectFrame frame;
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
  bool Holds(const RectFrame& p, const RectTransform& e) const {
    const Transform& t = e.transform();
    return valid && Same(anchoredPosition, e.anchoredPosition) && Same(parent, p) &&
           Same(anchorMin, e.anchorMin) && Same(anchorMax, e.anchorMax) && Same(pivot, e.pivot) &&
           Same(sizeDelta, e.sizeDelta) && Same(scale, t.localScale()) &&
           Same(rotation, t.localRotation());
  }

  void Keep(const RectFrame& p, const RectTransform& e) {
    const Transform& t = e.transform();
    parent = p;
    anchorMin = e.anchorMin;
    anchorMax = e.anchorMax;
    pivot = e.pivot;
    sizeDelta = e.sizeDelta;
    anchoredPosition = e.anchoredPosition;
    scale = t.localScale();
    rotation = t.localRotation();
    frame = ChildFrame(p, e);
    valid = true;
    inverseKnown = false;
  }

  // FrameContainsScreenPoint with the inverse kept.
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
  explicit LazyFrame(const RectFrame& fixed) : ready_(true) {
    new (&frame_) RectFrame(fixed);
    at_ = &frame_;
  }
  // Most elements are passed over without their frame: it is not even set to a default.
  LazyFrame(const LazyFrame& parent, const RectTransform* rt, FrameMemo* memo = nullptr)
      : parent_(&parent), rt_(rt), memo_(memo) {}

  const RectFrame& Get() const {
    if (rt_ == nullptr && !ready_)
      return parent_->Get();  // an object without a RectTransform lies in its parent's frame
    if (!ready_) {
      const RectFrame& parent = parent_->Get();
      if (memo_ != nullptr) {
        if (!memo_->Holds(parent, *rt_))
          memo_->Keep(parent, *rt_);
        at_ = &memo_->frame;
      } else {
        new (&frame_) RectFrame(ChildFrame(parent, *rt_));
        at_ = &frame_;
      }
      ready_ = true;
    }
    return *at_;
  }

  bool Contains(glm::vec2 screen) const {
    const RectFrame& f = Get();
    if (memo_ != nullptr && rt_ != nullptr)
      return memo_->Contains(screen);
    return FrameContainsScreenPoint(f, screen);
  }

 private:
  const LazyFrame* parent_ = nullptr;
  const RectTransform* rt_ = nullptr;
  FrameMemo* memo_ = nullptr;
  union {
    mutable RectFrame frame_;
  };
  mutable const RectFrame* at_ = nullptr;
  mutable bool ready_ = false;
};

const RectFrame& FrameOf(const RectFrame& f) {
  return f;
}
const RectFrame& FrameOf(const LazyFrame& f) {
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

  // A HUD gains markers and bars as units arrive; room for a busy fight's from the start keeps
  // a rebuild at a new peak from allocating mid-fight.
  static constexpr size_t kReserved = 1024;
  void Reserve() {
    nodes.reserve(kReserved);
    parts.reserve(kReserved);
    graphics.reserve(kReserved);
    targetsBefore.reserve(kReserved + 1);
    memos.reserve(kReserved);
  }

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

  // The checks the walk over every object (UiGraphics.cpp) makes on entering an object: false
  // when its branch is skipped. Updates the group state and finds the object's RectTransform.
  bool Enter(const Node& n, UiGroupState& state, const RectTransform*& rt) const {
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

  void ApplyGroups(const Node& n, UiGroupState& state) const {
    for (uint32_t p = n.firstPart; p < n.partEnd; ++p) ApplyUiGroup(parts[p].group, state);
  }

  // The first mask not destroyed among the components that are no graphic clips the children.
  template <class Frame>
  void ClipChildren(const Node& n, const RectTransform* rt, const Frame& own,
                    UiGroupState& state) const {
    if ((n.holds & kHoldsMask) == 0)
      return;
    const RectMask2D* mask = nullptr;
    for (uint32_t p = n.firstPart; p < n.partEnd && mask == nullptr; ++p) {
      if (parts[p].graphic == nullptr && parts[p].mask != nullptr &&
          !parts[p].component->IsDestroyed())
        mask = parts[p].mask;
    }
    if (mask != nullptr && mask->enabled() && rt != nullptr) {
      const Rect r = ScreenBounds(FrameOf(own));
      state.clip = state.clip ? IntersectRects(*state.clip, r) : r;
    }
  }

  // That walk over the kept shape.
  void Visit(uint32_t index, UiGroupState state, int order, const RectFrame& frame,
             std::vector<UiGraphicEntry>& out, const RectFrame* rootFrame = nullptr) const {
    const Node& n = nodes[index];
    const RectTransform* rt = nullptr;
    if (!Enter(n, state, rt))
      return;
    const RectFrame own = rootFrame != nullptr ? *rootFrame
                          : rt != nullptr      ? ChildFrame(frame, *rt)
                                               : frame;
    for (uint32_t p = n.firstPart; p < n.partEnd; ++p) {
      Graphic* graphic = parts[p].graphic;
      if (graphic == nullptr || graphic->IsDestroyed() || !graphic->enabled() || rt == nullptr)
        continue;
      out.push_back(MakeUiGraphicEntry(*graphic, state, order, own));
    }
    ClipChildren(n, rt, own, state);
    for (uint32_t child = index + 1; child < n.end; child = nodes[child].end)
      Visit(child, state, order, own, out);
  }

  // The list that walk makes, read from its end: children last to first, then the object's own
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

  bool HitBackToFront(uint32_t index, const UiGroupState& above, const LazyFrame& parent,
                      glm::vec2 screen, UiHitVisitor onHit, void* context, bool counted) const {
    const Node& n = nodes[index];
    if (!MayTakeAPress(n, counted) || !Passes(n))
      return true;
    // The state is copied only where a group changes it.
    UiGroupState changed;
    const UiGroupState* state = &above;
    if ((n.holds & kHoldsGroup) != 0) {
      changed = above;
      ApplyGroups(n, changed);
      state = &changed;
    }
    const RectTransform* rt = First(n, &Part::rect);
    const LazyFrame own(parent, rt, counted ? &memos[index] : nullptr);
    return HitBranch(n, *state, own, rt, screen, onHit, context, counted);
  }

  bool HitBranch(const Node& n, const UiGroupState& state, const LazyFrame& own,
                 const RectTransform* rt, glm::vec2 screen, UiHitVisitor onHit, void* context,
                 bool counted) const {
    if (n.lastChild != kNone) {
      UiGroupState clipped;
      const UiGroupState* inner = &state;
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
  shape->Reserve();
  shape->canvas = &canvas;
  shape->channel = static_cast<uint8_t>(shapes.size() + 1);
  shape->Rebuild();
  shapes.push_back(std::move(shape));
  return *shapes.back();
}

}  // namespace

void UiGraphicsCache::Collect(std::vector<UiGraphicEntry>& out) {
  out.clear();
  thread_local std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay)
      continue;
    const Shape& shape = ShapeOf(*canvas);
    const RectFrame area = CanvasAreaFrame(*canvas);
    const RectTransform* rt = shape.First(shape.nodes[0], &Part::rect);
    const RectFrame own = rt != nullptr ? CanvasOwnFrame(*rt, *canvas) : area;
    shape.Visit(0, UiGroupState{}, canvas->sortingOrder, area, out, &own);
  }
}

void UiGraphicsCache::ForEachHit(glm::vec2 screen, UiHitVisitor onHit, void* context) {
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
    UiGroupState state;
    const RectTransform* rt = nullptr;
    if (!shape.Enter(n, state, rt))
      continue;
    // The root canvas's rectangle is the screen, whatever its RectTransform says.
    const LazyFrame own(rt != nullptr ? CanvasOwnFrame(*rt, canvas) : CanvasAreaFrame(canvas));
    if (!shape.HitBranch(n, state, own, rt, screen, onHit, context, counted))
      return;
  }
}

}  // namespace kestrel::platform::detail
