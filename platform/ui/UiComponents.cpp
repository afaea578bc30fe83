/*
 * Describes to the ComponentRegistry which UI component types exist and which of their members
 * authored JSON may set. Plain members are bound directly with Field or Enum, while values that
 * have to pass through a method use a binding built by Setter. The templated helpers add the
 * fields that several controls or layout groups share, and RegisterUiComponents combines them with
 * the fields of the single types. The bindings hold functions that check or write a value later,
 * when they are called, so registration itself touches no component.
 */
#include "platform/ui/UiComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/AdSimulator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace kestrel::platform {

namespace {

// An authored value applied through a setter (for values that keep an invariant).
template <class T, class V>
FieldBinding Setter(std::string name, void (T::*set)(V)) {
  using Value = std::decay_t<V>;
  // Decaying the parameter type lets a setter that takes a const reference use the same codec as
  // one that takes its value by copy.
  FieldBinding b;
  b.name = std::move(name);
  b.typeName = FieldCodec<Value>::TypeName();
  // Checking needs just the JSON, with no component or instantiation context, so a wrong value can
  // be reported without building anything.
  b.check = [](const Json& j) { return FieldCodec<Value>::Check(j); };
  // The cast is not checked at run time, so this must be given a component that really is a T. T
  // is the class that declares the setter: for "interactable" it is Selectable, even when the
  // binding is added to the list of a Slider.
  b.apply = [set](Component& c, const Json& j, const InstantiationContext& ctx) {
    (static_cast<T&>(c).*set)(FieldCodec<Value>::Read(j, ctx));
  };
  // Reports no template references. A setter whose value can name a template would need a binding
  // that lists it here.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

// Shared by the alignment of Text and the childAlignment of the layout groups, so both accept the
// same nine names. The table is built during static initialisation, so RegisterUiComponents has to
// run after that and not from another file's static initialiser.
const std::vector<std::pair<std::string, TextAnchor>> kAnchors = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
};

template <class T>
void RegisterSelectable(FieldList<T>& f) {
  // The value types are spelled out because a pointer such as &Slider::targetGraphic has the type
  // of a member of Selectable, the class that declares it, and not of Slider. The tints in
  // ColorBlock are not bound, so a control built from these fields keeps the default ones.
  f.Custom(Setter("interactable", &Selectable::SetInteractable))
      .template Field<Handle<Graphic>>("targetGraphic", &T::targetGraphic)
      .template Enum<SelectionTransition>(
          "transition", &T::transition,
          {{"None", SelectionTransition::None}, {"ColorTint", SelectionTransition::ColorTint}});
}

template <class T>
void RegisterLayoutGroup(FieldList<T>& f) {
  // Padding is four numbers in JSON but one RectOffset in the component, so it gets a handwritten
  // binding. The check and the read both ask for a length of 4 and must change together.
  f.Custom(FieldBinding{"padding", "list of 4 numbers (left, right, top, bottom)",
                        [](const Json& j) { return detail::CheckNumberArray(j, 4); },
                        [](Component& c, const Json& j, const InstantiationContext&) {
                          // The list [8, 6, 4, 2] becomes left 8, right 6, top 4 and bottom 2.
                          const glm::vec4 v = detail::ReadNumberArray(j, 4);
                          static_cast<T&>(c).padding = RectOffset{v.x, v.y, v.z, v.w};
                        },
                        [](const Json&) { return std::vector<std::string>{}; }})
      .template Enum<TextAnchor>("childAlignment", &T::childAlignment, kAnchors);
}

template <class T>
void RegisterLinearLayout(const char* name) {
  // T needs to have every member named below, with exactly these types. The shared padding and
  // alignment are added to the same list before the chain goes on.
  auto f = ComponentRegistry::Instance().Register<T>(name);
  RegisterLayoutGroup(f);
  f.template Field<float>("spacing", &T::spacing)
      .template Field<bool>("childControlWidth", &T::childControlWidth)
      .template Field<bool>("childControlHeight", &T::childControlHeight)
      .template Field<bool>("childForceExpandWidth", &T::childForceExpandWidth)
      .template Field<bool>("childForceExpandHeight", &T::childForceExpandHeight)
      .template Field<bool>("reverseArrangement", &T::reverseArrangement);
}

}  // namespace

void RegisterUiComponents() {
  // The quoted strings are what authored templates contain. Renaming a C++ member is harmless as
  // long as its string stays, but changing a string breaks the templates that use it.
  auto& r = ComponentRegistry::Instance();
  // The authored "scaleFactor" sets the member constantScaleFactor, one of the places where the
  // two names differ.
  r.Register<Canvas>("Canvas")
      .Enum("renderMode", &Canvas::renderMode,
            {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
             {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
             {"WorldSpace", CanvasRenderMode::WorldSpace}})
      .Enum("scaleMode", &Canvas::scaleMode,
            {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
             {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}})
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("scaleFactor", &Canvas::constantScaleFactor)
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
  // Of the Image fields, fillAmount alone goes through a setter; the others are written straight
  // into their members.
  r.Register<Image>("Image")
      .Field<Color>("color", &Image::color)
      .Field<bool>("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::sprite)
      .Enum("type", &Image::type,
            {{"Simple", ImageType::Simple},
             {"Sliced", ImageType::Sliced},
             {"Tiled", ImageType::Tiled},
             {"Filled", ImageType::Filled}})
      .Enum("fillMethod", &Image::fillMethod,
            {{"Horizontal", FillMethod::Horizontal},
             {"Vertical", FillMethod::Vertical},
             {"Radial90", FillMethod::Radial90},
             {"Radial180", FillMethod::Radial180},
             {"Radial360", FillMethod::Radial360}})
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("preserveAspect", &Image::preserveAspect)
      .Custom(Setter("fillAmount", &Image::SetFillAmount));
  // The string is private and its parsed runs are cached until it changes, so "text" goes through
  // SetText. The colour and raycast flag are inherited members, which is why their types are given
  // explicitly.
  r.Register<Text>("Text")
      .Field<Color>("color", &Text::color)
      .Field<bool>("raycastTarget", &Text::raycastTarget)
      .Custom(Setter("text", &Text::SetText))
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Enum("fontStyle", &Text::fontStyle,
            {{"Normal", FontStyle::Normal},
             {"Bold", FontStyle::Bold},
             {"Italic", FontStyle::Italic},
             {"BoldItalic", FontStyle::BoldItalic}})
      .Enum("alignment", &Text::alignment, kAnchors)
      .Field("richText", &Text::richText)
      .Enum("direction", &Text::direction,
            {{"Auto", TextDirection::Auto},
             {"LeftToRight", TextDirection::LeftToRight},
             {"RightToLeft", TextDirection::RightToLeft}})
      .Enum("horizontalOverflow", &Text::horizontalOverflow,
            {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}})
      .Enum("verticalOverflow", &Text::verticalOverflow,
            {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}})
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("maxVisibleCharacters", &Text::maxVisibleCharacters);
  {
    // The list is kept in a local variable so that it can be passed to the helper by reference.
    auto f = r.Register<Button>("Button");
    RegisterSelectable(f);
  }
  {
    auto f = r.Register<Slider>("Slider");
    RegisterSelectable(f);
    // The bounds and the whole-number flag are listed before the value, which is clamped and
    // rounded against them. With the default maximum of 1, an authored value of 50 applied ahead
    // of a maxValue of 100 would end up as 1, so keep this order. The setter without notification
    // keeps loading from raising onValueChanged.
    f.Enum("direction", &Slider::direction,
           {{"LeftToRight", SliderDirection::LeftToRight},
            {"RightToLeft", SliderDirection::RightToLeft},
            {"BottomToTop", SliderDirection::BottomToTop},
            {"TopToBottom", SliderDirection::TopToBottom}})
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Custom(Setter("minValue", &Slider::SetMinValue))
        .Custom(Setter("maxValue", &Slider::SetMaxValue))
        .Custom(Setter("wholeNumbers", &Slider::SetWholeNumbers))
        .Custom(Setter("value", &Slider::SetValueWithoutNotify));
  }
  {
    auto f = r.Register<Toggle>("Toggle");
    RegisterSelectable(f);
    // The starting state is set without raising onValueChanged, so loading a template does not
    // look like a click to the listeners.
    f.Field("graphic", &Toggle::graphic)
        .Field("group", &Toggle::group)
        .Custom(Setter("isOn", &Toggle::SetIsOnWithoutNotify));
  }
  {
    auto f = r.Register<InputField>("InputField");
    RegisterSelectable(f);
    // The limit and content type are listed ahead of the text, so a setter that consults them
    // finds the authored values if bindings are applied in this order.
    f.Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Enum("contentType", &InputField::contentType,
              {{"Standard", InputContentType::Standard},
               {"IntegerNumber", InputContentType::IntegerNumber},
               {"Alphanumeric", InputContentType::Alphanumeric}})
        .Field("caretBlinkRate", &InputField::caretBlinkRate)
        .Custom(Setter("text", &InputField::SetTextWithoutNotify));
  }
  // Membership is not authored on the group; a toggle points to its group through its own "group"
  // field.
  r.Register<ToggleGroup>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
  // These are settings only. Velocity and drag state are private and start at rest, and the
  // viewport may be left out, since it defaults to the object's own rectangle.
  r.Register<ScrollRect>("ScrollRect")
      .Field("content", &ScrollRect::content)
      .Field("viewport", &ScrollRect::viewport)
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Enum("movementType", &ScrollRect::movementType,
            {{"Unrestricted", ScrollMovementType::Unrestricted},
             {"Elastic", ScrollMovementType::Elastic},
             {"Clamped", ScrollMovementType::Clamped}})
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("inertia", &ScrollRect::inertia)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  // It has no authored fields but still needs registering, so that templates can name it.
  r.Register<RectMask2D>("RectMask2D");
  r.Register<AdSimulator>("AdSimulator")
      .Enum("fill", &AdSimulator::fill,
            {{"Normal", AdSimulator::Fill::Normal},
             {"NoFill", AdSimulator::Fill::NoFill},
             {"LateFill", AdSimulator::Fill::LateFill}})
      .Field("loadSeconds", &AdSimulator::loadSeconds)
      .Field("lateSeconds", &AdSimulator::lateSeconds)
      .Field("videoSeconds", &AdSimulator::videoSeconds);
  r.Register<LayoutElement>("LayoutElement")
      .Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
  // One helper serves both directions, so a field added there must exist in both classes.
  RegisterLinearLayout<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  RegisterLinearLayout<VerticalLayoutGroup>("VerticalLayoutGroup");
  {
    auto f = r.Register<GridLayoutGroup>("GridLayoutGroup");
    // The grid takes just padding and child alignment from the shared helpers. It binds its own
    // spacing and has none of the child control or expand fields of the linear groups.
    RegisterLayoutGroup(f);
    f.Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Enum("startCorner", &GridLayoutGroup::startCorner,
              {{"UpperLeft", GridCorner::UpperLeft},
               {"UpperRight", GridCorner::UpperRight},
               {"LowerLeft", GridCorner::LowerLeft},
               {"LowerRight", GridCorner::LowerRight}})
        .Enum("startAxis", &GridLayoutGroup::startAxis,
              {{"Horizontal", GridAxis::Horizontal}, {"Vertical", GridAxis::Vertical}})
        .Enum("constraint", &GridLayoutGroup::constraint,
              {{"Flexible", GridConstraint::Flexible},
               {"FixedColumnCount", GridConstraint::FixedColumnCount},
               {"FixedRowCount", GridConstraint::FixedRowCount}})
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
  }
  // The two axes repeat the same mode names in separate lists, so a new FitMode has to be added to
  // both.
  r.Register<ContentSizeFitter>("ContentSizeFitter")
      .Enum("horizontalFit", &ContentSizeFitter::horizontalFit,
            {{"Unconstrained", FitMode::Unconstrained},
             {"MinSize", FitMode::MinSize},
             {"PreferredSize", FitMode::PreferredSize}})
      .Enum("verticalFit", &ContentSizeFitter::verticalFit,
            {{"Unconstrained", FitMode::Unconstrained},
             {"MinSize", FitMode::MinSize},
             {"PreferredSize", FitMode::PreferredSize}});
}

}  // namespace kestrel::platform
