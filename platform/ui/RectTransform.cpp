#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/base/BitCompare.h"
#include "platform/base/MathUtil.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectFrame.h"

namespace kestrel::platform {

namespace {

using Frame = detail::RectFrame;

glm::mat3 Translate(glm::vec2 t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

glm::mat3 Scale(glm::vec2 s) {
  glm::mat3 m(1.0f);
  m[0][0] = s.x;
  m[1][1] = s.y;
  return m;
}

glm::mat3 RotateZ(float degrees) {
  glm::mat3 m(1.0f);
  if (degrees == 0.0f)
    return m;
  const float r = degrees * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  m[0][0] = c;
  m[0][1] = s;
  m[1][0] = -s;
  m[1][1] = c;
  return m;
}

const glm::mat3 kNoTurn(1.0f);

// Where an element lies in its parent's rectangle: its size and its pivot's position. Both the
// frame and the rectangle on its own come from here, so they agree to the last bit.
struct Placement {
  glm::vec2 size;
  glm::vec2 pivotPos;
};

Placement PlaceIn(const Rect& p, const RectTransform& e) {
  const glm::vec2 amin = p.position() + e.anchorMin * p.size();
  const glm::vec2 amax = p.position() + e.anchorMax * p.size();
  const glm::vec2 size = (amax - amin) + e.sizeDelta;
  const glm::vec2 reference = amin + (amax - amin) * e.pivot;
  return Placement{size, reference + e.anchoredPosition};
}

Rect OwnRect(glm::vec2 pivot, glm::vec2 size) {
  return Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Canvas::size() with the scale factor it divides by, which the frame needs too: asking for it
// twice costs a look at the screen and the reference each time.
glm::vec2 CanvasSize(const Canvas& canvas, float scale) {
  return canvas.screenSize() / scale;
}

Rect CanvasAreaRect(const Canvas& canvas) {
  const glm::vec2 size = canvas.size();
  return Rect{0, 0, size.x, size.y};
}

}  // namespace

namespace detail {

RectFrame CanvasAreaFrame(const Canvas& canvas) {
  const float scale = canvas.scaleFactor();
  const glm::vec2 size = CanvasSize(canvas, scale);
  return Frame{Rect{0, 0, size.x, size.y}, Scale(glm::vec2(scale))};
}

RectFrame CanvasOwnFrame(const RectTransform& e, const Canvas& canvas) {
  const float scale = canvas.scaleFactor();
  const glm::vec2 size = CanvasSize(canvas, scale);
  const glm::vec2 pivot = e.pivot;
  return Frame{OwnRect(pivot, size), Scale(glm::vec2(scale)) * Translate(pivot * size)};
}

RectFrame ChildFrame(const RectFrame& parent, const RectTransform& e) {
  const auto [size, pivotPos] = PlaceIn(parent.rect, e);
  const glm::vec3 scale = e.transform().localScale();
  // Nearly every element is unrotated; reading angles off the quaternion costs trigonometry.
  const glm::quat& q = e.transform().localRotation();
  const bool plain = q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
  const RectTransform::Turn turn = plain ? RectTransform::Turn{0.0f, kNoTurn} : e.turn();
  const float angle = turn.angle;
  Frame f;
  f.rect = OwnRect(e.pivot, size);
  if (angle == 0.0f) {
    // Translate * Scale written out: the same sums without the products by zero.
    const glm::mat3& p = parent.toScreen;
    f.toScreen =
        glm::mat3(p[0] * scale.x, p[1] * scale.y, p[0] * pivotPos.x + p[1] * pivotPos.y + p[2]);
    return f;
  }
  f.toScreen = parent.toScreen * Translate(pivotPos) * turn.matrix * Scale({scale.x, scale.y});
  return f;
}

std::array<glm::vec2, 4> ScreenCorners(const RectFrame& f) {
  const Rect& r = f.rect;
  auto map = [&](float x, float y) { return glm::vec2(f.toScreen * glm::vec3(x, y, 1.0f)); };
  return {map(r.xMin(), r.yMin()), map(r.xMin(), r.yMax()), map(r.xMax(), r.yMax()),
          map(r.xMax(), r.yMin())};
}

Rect ScreenBounds(const RectFrame& f) {
  const auto corners = ScreenCorners(f);
  glm::vec2 lo = corners[0], hi = corners[0];
  for (const glm::vec2& c : corners) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  return RectFromMinMax(lo, hi);
}

bool FrameContainsScreenPoint(const RectFrame& f, glm::vec2 screen) {
  const float det = glm::determinant(f.toScreen);
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
    return false;
  const glm::vec2 local = glm::vec2(glm::inverse(f.toScreen) * glm::vec3(screen, 1.0f));
  return f.rect.Contains(local);
}

}  // namespace detail

namespace {

Frame CanvasFrame(const Canvas& canvas) {
  return detail::CanvasAreaFrame(canvas);
}

std::optional<Frame> FrameIn(const RectTransform& e, const Canvas& root);

// The frame children of `e` lay themselves out in: the nearest RectTransform above, or the
// root canvas when only plain objects lie between.
std::optional<Frame> ParentFrameOf(const RectTransform& e, const Canvas& root) {
  for (const Transform* t = e.transform().parent(); t != nullptr; t = t->parent()) {
    const GameObject& go = t->gameObject();
    // Every object between `e` and its root canvas has that same root.
    if (const RectTransform* rt = go.GetComponent<RectTransform>())
      return FrameIn(*rt, root);
    if (&go == &root.gameObject())
      return CanvasFrame(root);
  }
  return std::nullopt;
}

std::optional<Frame> FrameIn(const RectTransform& e, const Canvas& canvas) {
  if (&canvas.gameObject() == &e.gameObject())
    return detail::CanvasOwnFrame(e, canvas);
  std::optional<Frame> parent = ParentFrameOf(e, canvas);
  if (!parent)
    return std::nullopt;
  return detail::ChildFrame(*parent, e);
}

std::optional<Frame> FrameOf(const RectTransform& e) {
  const Canvas* root = Canvas::RootOf(e.gameObject());
  if (root == nullptr)
    return std::nullopt;
  return FrameIn(e, *root);
}

// The rectangles alone, for callers that want no screen position: a rectangle depends only on
// the rectangles above it, so no matrix needs working out.
std::optional<Rect> RectIn(const RectTransform& e, const Canvas& root);

std::optional<Rect> ParentRectOf(const RectTransform& e, const Canvas& root) {
  for (const Transform* t = e.transform().parent(); t != nullptr; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (const RectTransform* rt = go.GetComponent<RectTransform>())
      return RectIn(*rt, root);
    if (&go == &root.gameObject())
      return CanvasAreaRect(root);
  }
  return std::nullopt;
}

std::optional<Rect> RectIn(const RectTransform& e, const Canvas& canvas) {
  if (&canvas.gameObject() == &e.gameObject())
    return OwnRect(e.pivot, canvas.size());
  std::optional<Rect> parent = ParentRectOf(e, canvas);
  if (!parent)
    return std::nullopt;
  return OwnRect(e.pivot, PlaceIn(*parent, e).size);
}

}  // namespace

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {0, 0};
  anchoredPosition = {0, 0};
}

void RectTransform::SetSize(glm::vec2 size) {
  glm::vec2 span{0, 0};
  if (std::optional<Rect> p = parentRect())
    span = (anchorMax - anchorMin) * p->size();
  sizeDelta = size - span;
}

glm::vec2 RectTransform::offsetMin() const {
  return anchoredPosition - sizeDelta * pivot;
}

glm::vec2 RectTransform::offsetMax() const {
  return anchoredPosition + sizeDelta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMin(glm::vec2 v) {
  const glm::vec2 delta = v - offsetMin();
  sizeDelta -= delta;
  anchoredPosition += delta * (glm::vec2(1.0f) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
  const glm::vec2 delta = v - offsetMax();
  sizeDelta += delta;
  anchoredPosition += delta * pivot;
}

Rect RectTransform::rect() const {
  if (const Canvas* root = Canvas::RootOf(gameObject())) {
    if (std::optional<Rect> r = RectIn(*this, *root))
      return *r;
  }
  // Outside a canvas the anchors have nothing to span.
  return Rect{-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

Rect RectTransform::RectInParentRect(const Rect& parent) const {
  return OwnRect(pivot, PlaceIn(parent, *this).size);
}

std::optional<Rect> RectTransform::parentRect() const {
  const Canvas* root = Canvas::RootOf(gameObject());
  if (root == nullptr)
    return std::nullopt;
  return ParentRectOf(*this, *root);
}

glm::mat3 RectTransform::localToScreenMatrix() const {
  if (std::optional<Frame> f = FrameOf(*this))
    return f->toScreen;
  return glm::mat3(1.0f);
}

glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 local) const {
  return glm::vec2(localToScreenMatrix() * glm::vec3(local, 1.0f));
}

std::array<glm::vec2, 4> RectTransform::GetScreenCorners() const {
  if (std::optional<Frame> f = FrameOf(*this))
    return detail::ScreenCorners(*f);
  return detail::ScreenCorners(Frame{rect(), glm::mat3(1.0f)});
}

Rect RectTransform::GetScreenRect() const {
  if (std::optional<Frame> f = FrameOf(*this))
    return detail::ScreenBounds(*f);
  return detail::ScreenBounds(Frame{rect(), glm::mat3(1.0f)});
}

std::optional<glm::vec2> RectTransform::ScreenPointToLocalPoint(glm::vec2 screen) const {
  std::optional<Frame> f = FrameOf(*this);
  if (!f)
    return std::nullopt;
  const float det = glm::determinant(f->toScreen);
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
    return std::nullopt;
  return glm::vec2(glm::inverse(f->toScreen) * glm::vec3(screen, 1.0f));
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  std::optional<Frame> f = FrameOf(*this);
  return f && detail::FrameContainsScreenPoint(*f, screen);
}

void RectTransform::SetPivotScreenPosition(glm::vec2 screen) {
  PlacePivot(screen, false);
}

bool RectTransform::SetPivotScreenPositionInParentRect(glm::vec2 screen) {
  return PlacePivot(screen, true);
}

// Markers move every frame, so the root canvas and the frame this element is laid out in come
// from one climb: the canvases on the way (as Canvas::RootOf finds them) and the first
// RectTransform above (as ParentFrameOf finds it).
bool RectTransform::PlacePivot(glm::vec2 screen, bool onlyBelowARect) {
  const Transform* up = transform().parent();
  const RectTransform* above =
      up != nullptr ? up->gameObject().GetComponent<RectTransform>() : nullptr;
  if (onlyBelowARect && above == nullptr)
    return false;
  // A canvas on this object is the root only when none lies above, and then nothing moves
  // either way: only the objects above are looked at.
  const Canvas* root = nullptr;
  bool rootBelowAbove = false;  // the root lies between this element and `above`
  for (const Transform* t = up; t != nullptr; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (above == nullptr && t != up)
      above = go.GetComponent<RectTransform>();
    if (Canvas::MayBeOn(go)) {
      if (const Canvas* c = Canvas::FirstOn(go)) {
        root = c;
        rootBelowAbove = above == nullptr;
      }
    }
  }
  if (root == nullptr)
    return true;
  // Below the root only plain objects: the frame is the canvas area.
  const std::optional<Frame> parent = above == nullptr || rootBelowAbove
                                          ? std::optional<Frame>(CanvasFrame(*root))
                                          : FrameIn(*above, *root);
  if (!parent)
    return true;
  const float det = glm::determinant(parent->toScreen);
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
    return true;
  const glm::vec2 local = glm::vec2(glm::inverse(parent->toScreen) * glm::vec3(screen, 1.0f));
  const Rect& p = parent->rect;
  const glm::vec2 amin = p.position() + anchorMin * p.size();
  const glm::vec2 amax = p.position() + anchorMax * p.size();
  anchoredPosition = local - (amin + (amax - amin) * pivot);
  return true;
}

RectTransform::Turn RectTransform::turn() const {
  const glm::quat& q = transform().localRotation();
  if (!turnKnown_ || !SameBits(q, turnFor_)) {
    turnAngle_ = transform().localEulerAngles().z;
    turnMatrix_ = RotateZ(turnAngle_);
    turnFor_ = q;
    turnKnown_ = true;
  }
  return Turn{turnAngle_, turnMatrix_};
}

Canvas* RectTransform::canvas() const {
  return Canvas::RootOf(gameObject());
}

RectTransform* RectTransform::parentRectTransform() const {
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (RectTransform* rt = t->gameObject().GetComponent<RectTransform>())
      return rt;
  }
  return nullptr;
}

}  // namespace kestrel::platform
