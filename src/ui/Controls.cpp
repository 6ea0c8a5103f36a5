/*
 * Implements control behaviour and layout: buttons, options, sliders, combos and tab layouts keep
 * their own state and report changes to their window as named notifications through Raise.
 * Containers lay out their children whenever SetPos gives them a rectangle, and that call recurses
 * down the tree. In-flow children (visible, not floating) fill the inset area: a plain Container
 * stacks each one over the whole area, and a BoxLayout lines them up along one axis. Floating
 * children are placed afterwards by their FloatPos offsets from the container's full rectangle,
 * not its inset area.
 */
#include "ui/Controls.h"

#include <algorithm>
#include <cstdlib>

#include "ui/Window.h"

namespace ui {
namespace {

// Does nothing for a control that has no window yet, so state set while a layout is built raises
// no notification.
void Raise(Control& control, const char* type) {
  if (Window* window = control.GetWindow()) window->SendNotify(type, &control);
}

// Children that take space in a box: visible, not floating.
std::vector<Control*> InFlow(const std::vector<std::unique_ptr<Control>>& children) {
  std::vector<Control*> flow;
  for (const auto& child : children)
    if (child->IsVisible() && !child->IsFloat()) flow.push_back(child.get());
  return flow;
}

// Takes no account of visibility, so a hidden floating child is still positioned. Example: parent
// {100,50,...} with FloatPos {10,10,60,30} gives {110,60,160,80}.
void PlaceFloating(const std::vector<std::unique_ptr<Control>>& children, const Rect& parent) {
  for (const auto& child : children) {
    if (!child->IsFloat()) continue;
    const Rect& pos = child->FloatPos();
    child->SetPos({parent.left + pos.left, parent.top + pos.top, parent.left + pos.right, parent.top + pos.bottom});
  }
}

}  // namespace

// A disabled button neither notifies nor switches tabs. "click" is raised before the tab switch,
// so a handler sees the old page still selected.
void Button::Activate() {
  if (!IsEnabled()) return;
  Raise(*this, "click");
  // "switchtab" binds a button to a page of a tab layout: "<tab layout name>:<index>".
  const std::string target = Attribute("switchtab");
  const auto colon = target.find(':');
  // A value without a colon, or a button without a window, only clicks.
  if (colon == std::string::npos || !GetWindow()) return;
  // Find uses dynamic_cast, so a name that belongs to a control other than a TabLayout does
  // nothing. A non-numeric index reads as 0, and an out-of-range one is refused by SelectItem.
  if (auto* tab = GetWindow()->Find<TabLayout>(target.substr(0, colon)))
    tab->SelectItem(std::atoi(target.c_str() + colon + 1));
}

void Option::SetAttribute(const std::string& name, const std::string& value) {
  // Only the exact text "true" selects; any other value clears the flag. The attribute is still
  // passed on to Button.
  if (name == "selected") m_selected = value == "true";
  Button::SetAttribute(name, value);
}

// Raises "selectchanged" even when the value is unchanged.
void Option::Selected(bool selected) {
  m_selected = selected;
  NeedUpdate();
  Raise(*this, "selectchanged");
}

void Slider::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "value") m_value = std::atoi(value.c_str());
  Control::SetAttribute(name, value);
}

// Unlike Option, changing the value raises no notification; it only asks for a repaint.
void Slider::SetValue(int value) {
  m_value = value;
  NeedUpdate();
}

// Gives nullptr outside [0, Count()).
ListLabelElement* Combo::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return static_cast<ListLabelElement*>(m_children[static_cast<size_t>(index)].get());
}

void Combo::AddItem(const std::string& text, const std::string& userData) {
  auto item = std::make_unique<ListLabelElement>();
  item->SetText(text);
  item->SetUserData(userData);
  Add(std::move(item));
}

// Only the selection index is reset, to -1 (none). The combo's shown text keeps the last selected
// item's text.
void Combo::RemoveAll() {
  m_children.clear();
  m_selected = -1;
  NeedUpdate();
}

// Copies the item's text into the combo and raises "itemselect" even when the same index is
// selected again.
bool Combo::SelectItem(int index) {
  if (index < 0 || index >= Count()) return false;
  m_selected = index;
  SetText(Item(index)->Text());
  Raise(*this, "itemselect");
  return true;
}

void Container::SetAttribute(const std::string& name, const std::string& value) {
  // Inset is "l,t,r,b", and missing numbers read as 0.
  if (name == "inset") m_inset = ParseRect(value);
  else if (name == "childpadding") m_childPadding = ParseLength(value);
  Control::SetAttribute(name, value);
}

// Shrinks each side by its inset. Example: {0,0,200,100} with inset {5,10,5,10} gives
// {5,10,195,90}.
Rect Container::Inner(const Rect& rect) const {
  return {rect.left + m_inset.left, rect.top + m_inset.top, rect.right - m_inset.right,
          rect.bottom - m_inset.bottom};
}

// Padding shrinks the area, then a positive fixed size anchors at the padded top-left. Example:
// area {0,0,200,100}, padding 5 on all sides, fixed width 50 gives {5,5,55,95}.
Rect Container::Place(const Control& child, const Rect& area) {
  const Rect& pad = child.Padding();
  Rect placed{area.left + pad.left, area.top + pad.top, area.right - pad.right, area.bottom - pad.bottom};
  if (child.FixedWidth() > 0) placed.right = placed.left + child.FixedWidth();
  if (child.FixedHeight() > 0) placed.bottom = placed.top + child.FixedHeight();
  return placed;
}

// The container's own rectangle is set before its children are placed. Each in-flow child gets the
// whole inner area, so children overlap rather than line up.
void Container::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  const Rect area = Inner(rect);
  for (Control* child : InFlow(m_children)) child->SetPos(Place(*child, area));
  PlaceFloating(m_children, rect);
}

// Lays in-flow children out along the vertical or horizontal axis. Example, vertical: an area 300
// high, child A fixed at 100 with padding 5 above and below, flexible child B, child padding 10.
// fixed = 110 + 10 = 120 and share = 180, so A spans 5..105, the next start is 120, and B spans
// 120..300.
void BoxLayout::SetPos(const Rect& rect) {
  Control::SetPos(rect);
  const Rect area = Inner(rect);
  const auto flow = InFlow(m_children);
  // Along the axis: fixed sizes first, the rest shared by the flexible children.
  const auto length = [this](const Control& child) { return m_vertical ? child.FixedHeight() : child.FixedWidth(); };
  const auto before = [this](const Rect& pad) { return m_vertical ? pad.top : pad.left; };
  const auto after = [this](const Rect& pad) { return m_vertical ? pad.bottom : pad.right; };
  // fixed sums the padding on the axis, the fixed lengths and the gaps; flexible counts children
  // without a fixed length.
  int fixed = 0, flexible = 0;
  for (Control* child : flow) {
    fixed += before(child->Padding()) + after(child->Padding());
    if (length(*child) > 0) fixed += length(*child);
    else ++flexible;
  }
  if (!flow.empty()) fixed += ChildPadding() * static_cast<int>(flow.size() - 1);
  const int available = m_vertical ? area.Height() : area.Width();
  // Integer division leaves any remainder unused at the end (100 shared by 3 gives 33 each). When
  // fixed sizes already exceed the space, flexible children get length 0.
  const int share = flexible > 0 ? std::max(0, available - fixed) / flexible : 0;
  int at = m_vertical ? area.top : area.left;
  for (Control* child : flow) {
    const Rect& pad = child->Padding();
    const int start = at + before(pad);
    const int end = start + (length(*child) > 0 ? length(*child) : share);
    Rect placed = m_vertical ? Rect{area.left + pad.left, start, area.right - pad.right, end}
                             : Rect{start, area.top + pad.top, end, area.bottom - pad.bottom};
    // Across the axis a fixed size anchors at the start.
    if (m_vertical && child->FixedWidth() > 0) placed.right = placed.left + child->FixedWidth();
    if (!m_vertical && child->FixedHeight() > 0) placed.bottom = placed.top + child->FixedHeight();
    child->SetPos(placed);
    // The next child starts after this one's trailing padding and one child padding gap.
    at = end + after(pad) + ChildPadding();
  }
  PlaceFloating(m_children, rect);
}

void TabLayout::SetAttribute(const std::string& name, const std::string& value) {
  // A non-numeric value reads as 0, the first page.
  if (name == "selectedid") m_selected = std::atoi(value.c_str());
  Container::SetAttribute(name, value);
}

// At most one child is shown. A selection of -1 or past the end shows none.
bool TabLayout::ShowsChild(const Control* child) const {
  return m_selected >= 0 && static_cast<size_t>(m_selected) < m_children.size() &&
         m_children[static_cast<size_t>(m_selected)].get() == child;
}

// Rejects an out-of-range index and leaves the selection as it was. A valid one raises "tabselect"
// even when it is already selected.
bool TabLayout::SelectItem(int index) {
  if (index < 0 || static_cast<size_t>(index) >= m_children.size()) return false;
  m_selected = index;
  NeedUpdate();
  Raise(*this, "tabselect");
  return true;
}

}  // namespace ui
