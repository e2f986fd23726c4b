/*
 * Keeps a table of actions with one current key and one current pad button each, and pushes it
 * into Input on request. Changes made by bind and reset stay inside the table until apply is
 * called, which replaces the input's bindings for those actions. Control names are checked against
 * the fixed name table plus single letters and digits, and the same lookup gives the numbers used
 * for saving.
 */
#include "engine/input/bindings.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/input/input.h"

namespace bb {

namespace {

// Named keys and gamepad buttons with their saved numbers. Letters and digits are their ASCII
// codes. Append only: a saved number must keep naming the same control.
struct Named {
  int code;
  std::string_view name;
};
constexpr std::array<Named, 28> kNamed = {{
    {8, "backspace"},       {9, "tab"},            {13, "return"},       {27, "escape"},
    {32, "space"},          {1001, "up"},          {1002, "down"},       {1003, "left"},
    {1004, "right"},        {1005, "left shift"},  {1006, "right shift"}, {1007, "left ctrl"},
    {1008, "right ctrl"},   {2001, "pad a"},       {2002, "pad b"},      {2003, "pad x"},
    {2004, "pad y"},        {2005, "pad back"},    {2006, "pad start"},  {2007, "pad leftstick"},
    {2008, "pad rightstick"}, {2009, "pad leftshoulder"}, {2010, "pad rightshoulder"},
    {2011, "pad dpup"},     {2012, "pad dpdown"},  {2013, "pad dpleft"}, {2014, "pad dpright"},
    {2015, "pad guide"},
}};

// Lower case only: "a" and "7" pass, while "A" and "10" do not.
bool simple_key(std::string_view s) {
  return s.size() == 1 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= '0' && s[0] <= '9'));
}

}  // namespace

Bindings::Bindings(std::vector<Action> actions) : actions_(std::move(actions)) {
  for (Action& a : actions_) {
    a.key = a.default_key;
    a.pad = a.default_pad;
  }
}

const Bindings::Action* Bindings::find(std::string_view action) const {
  for (const Action& a : actions_)
    if (a.name == action) return &a;
  return nullptr;
}

Bindings::Action* Bindings::find_mut(std::string_view action) {
  return const_cast<Action*>(std::as_const(*this).find(action));
}

bool Bindings::bind(std::string_view action, Device device, std::string_view control) {
  Action* a = find_mut(action);
  // All checks come before the first write, so a refused call changes nothing. "pad a" offered for
  // Device::Key fails the last test, because is_pad is true while the device is not Pad.
  if (!a || key_code(control) == 0 || is_pad(control) != (device == Device::Pad)) return false;
  std::string Action::*slot = device == Device::Pad ? &Action::pad : &Action::key;
  if ((*a).*slot == control) return true;
  // The holder must get the old control before it is overwritten below. If jump has "space" and
  // dash has "tab", binding "tab" to jump leaves dash with "space".
  for (Action& other : actions_)
    if (&other != a && other.*slot == control) other.*slot = (*a).*slot;  // the swap
  (*a).*slot = std::string(control);
  return true;
}

void Bindings::reset() {
  for (Action& a : actions_) {
    a.key = a.default_key;
    a.pad = a.default_pad;
  }
}

void Bindings::apply(Input& input) const {
  for (const Action& a : actions_) {
    // Unbinding first removes controls from an earlier apply, since bind_key only adds.
    input.unbind_button(a.name);
    input.bind_key(a.name, a.key);
    input.bind_key(a.name, a.pad);
  }
  // The extra keys ("w" beside "up") stay while no action has taken them.
  for (const Action& a : actions_)
    for (const std::string& extra : a.extra_keys)
      if (std::none_of(actions_.begin(), actions_.end(), [&](const Action& o) { return o.key == extra; }))
        input.bind_key(a.name, extra);
}

// A letter or digit gives its character code, so "a" is 97 and "7" is 55; other names go through
// the table, and an unknown one gives 0.
int Bindings::key_code(std::string_view control) {
  if (simple_key(control)) return static_cast<unsigned char>(control[0]);
  for (const Named& n : kNamed)
    if (n.name == control) return n.code;
  return 0;
}

std::optional<std::string> Bindings::key_of_code(int code) {
  if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  for (const Named& n : kNamed)
    if (n.code == code) return std::string(n.name);
  return std::nullopt;
}

// Named controls come first in table order, then, for keys, a to z and 0 to 9. The code check
// lists a name only under the number key_code returns for it.
std::vector<std::string> Bindings::controls(Device device) {
  std::vector<std::string> out;
  for (const Named& n : kNamed)
    if (is_pad(n.name) == (device == Device::Pad) && key_code(n.name) == n.code) out.emplace_back(n.name);
  if (device == Device::Key) {
    for (char c = 'a'; c <= 'z'; ++c) out.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) out.emplace_back(1, c);
  }
  return out;
}

}  // namespace bb
