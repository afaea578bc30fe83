#pragma once

namespace kestrel::platform {

// Registers the UI components and their authored fields with the ComponentRegistry, so
// templates can name them: "Canvas", "RectTransform", "Image", "Text", "Button", "Slider",
// "Toggle", "ToggleGroup", "ScrollRect", "CanvasGroup", "RectMask2D", "LayoutElement",
// "HorizontalLayoutGroup", "VerticalLayoutGroup", "GridLayoutGroup", "ContentSizeFitter".
// Safe to call more than once.
void RegisterUiComponents();

}  // namespace kestrel::platform
