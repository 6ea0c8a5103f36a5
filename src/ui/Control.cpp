/*
 * Controls form a tree of owned children that share their root's window. Named attributes are
 * stored as text, and known names also set typed fields. Each change calls NeedUpdate, which
 * invalidates the window when there is one. Lookups go depth-first by name or topmost-first by
 * point, and the point lookup skips controls that are not shown.
 */
#include "ui/Control.h"

#include "ui/Window.h"

namespace ui {

void Control::SetAttribute(const std::string& name, const std::string& value) {
  // Every attribute is kept raw, even those with no typed effect, so Attribute returns exactly
  // what was set.
  m_attributes[name] = value;
  if (name == "name") m_name = value;
  else if (name == "text") SetText(value);
  else if (name == "visible") SetVisible(value == "true");
  else if (name == "enabled") SetEnabled(value == "true");
  else if (name == "width") SetFixedWidth(ParseLength(value));
  else if (name == "height") SetFixedHeight(ParseLength(value));
  else if (name == "padding") m_padding = ParseRect(value);
  else if (name == "float") m_float = value == "true";
  else if (name == "pos") m_floatPos = ParseRect(value);
  NeedUpdate();
}

std::string Control::Attribute(const std::string& name) const {
  const auto found = m_attributes.find(name);
  return found == m_attributes.end() ? std::string() : found->second;
}

void Control::SetText(const std::string& text) {
  m_text = text;
  m_attributes["text"] = text;
  NeedUpdate();
}

bool Control::IsShown() const {
  // Walks up to the root. The control is hidden if any ancestor is invisible or a parent's
  // ShowsChild rejects the child on the path.
  for (const Control* control = this; control; control = control->m_parent) {
    if (!control->m_visible) return false;
    if (control->m_parent && !control->m_parent->ShowsChild(control)) return false;
  }
  return true;
}

void Control::SetVisible(bool visible) {
  m_visible = visible;
  NeedUpdate();
}

void Control::SetEnabled(bool enabled) {
  m_enabled = enabled;
  NeedUpdate();
}

void Control::SetFixedWidth(int width) {
  m_fixedWidth = width;
  NeedUpdate();
}

void Control::SetFixedHeight(int height) {
  m_fixedHeight = height;
  NeedUpdate();
}

void Control::SetPos(const Rect& rect) { m_pos = rect; }

void Control::SetWindow(Window* window) {
  m_window = window;
  // Recursion gives a whole subtree the window when it is attached later.
  for (auto& child : m_children) child->SetWindow(window);
}

void Control::Add(std::unique_ptr<Control> child) {
  child->m_parent = this;
  child->SetWindow(m_window);
  m_children.push_back(std::move(child));
  NeedUpdate();
}

Control* Control::FindByName(const std::string& name) {
  // Preorder search: with duplicate names, the control itself or the earliest-added branch wins.
  if (m_name == name) return this;
  for (auto& child : m_children)
    if (Control* found = child->FindByName(name)) return found;
  return nullptr;
}

Control* Control::FindAt(int x, int y) {
  // A hidden control, or one whose rectangle misses the point, hides its whole subtree from hit
  // testing, including children placed outside it.
  if (!IsShown() || !m_pos.Contains(x, y)) return nullptr;
  // The last child drawn is on top.
  for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
    if (Control* found = (*child)->FindAt(x, y)) return found;
  return this;
}

void Control::NeedUpdate() {
  // Before the control is attached to a window, changes are stored but no redraw is requested.
  if (m_window) m_window->Invalidate();
}

}  // namespace ui
