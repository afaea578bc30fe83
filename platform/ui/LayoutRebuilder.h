#pragma once

namespace kestrel::platform {

class Component;
class RectTransform;

// Runs the layout of UI trees. The event system rebuilds every canvas once a frame (before its
// hit tests and before drawing); code that reads positions right after changing a list calls
// ForceRebuildLayoutImmediate.
class LayoutRebuilder {
 public:
  // Lays out `root` and everything below it: sizes are fitted bottom-up, positions top-down.
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  // Every active canvas.
  static void RebuildAll();

  // Layout groups and content size fitters announce themselves, so the per-frame rebuild only
  // visits the branches that hold one instead of every element of every canvas.
  static void Track(Component* layoutComponent);
  static void Untrack(Component* layoutComponent);
};

}  // namespace kestrel::platform
