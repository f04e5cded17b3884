// Builds a form from its JSON form description.
#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "window/Dialogs.h"
#include "window/Forms.h"
#include "window/StdCtrls.h"

namespace {

using Json = nlohmann::json;

// Throws Exception, which is not a Json::exception, so the catch in ReadForm lets it pass and the
// prefix is added only once.
[[noreturn]] void Fail(const std::string& what) {
  throw Exception("Invalid form description: " + what);
}

// Properties that only one value of is supported; the description states them all the same.
void Expect(const Json& object, const char* key, const Json& supported) {
  // The key must be present too: at() throws for a missing one, and ReadForm turns that into a
  // Fail.
  if (object.at(key) != supported) Fail(std::string("unsupported ") + key);
}

// A value given by one of the names listed; any other name is an error.
template <class T>
T ReadNamed(const Json& value, const char* what,
            std::initializer_list<std::pair<std::string_view, T>> names) {
  // The conversion throws a Json type error when the value is not a string, before any name is
  // compared.
  const std::string name = value;
  const auto found = std::find_if(names.begin(), names.end(),
                                  [&](const auto& entry) { return entry.first == name; });
  if (found == names.end()) Fail(std::string("unknown ") + what + " " + name);
  return found->second;
}

TColor ReadColor(const Json& value) {
  return ReadNamed<TColor>(
      value, "colour", {{"clBtnFace", TColor::clBtnFace}, {"clWindowText", TColor::clWindowText}});
}

// Charset and Style are only checked, as TFont has no field to hold them; Style must be an empty
// array.
TFont ReadFont(const Json& font) {
  Expect(font, "Charset", "DEFAULT_CHARSET");
  Expect(font, "Style", Json::array());
  return {
      .Name = font.at("Name"), .Height = font.at("Height"), .Color = ReadColor(font.at("Color"))};
}

TBounds ReadBounds(const Json& object) {
  return {object.at("Left"), object.at("Top"), object.at("Width"), object.at("Height")};
}

// Finds a handler by the name that the description gives it and returns a copy, so the component
// does not depend on the caller's list. Of two bindings with the same name, the first counts.
template <class Event>
Event FindEvent(std::initializer_list<TEventBinding> events, const std::string& name) {
  const auto found = std::find_if(events.begin(), events.end(),
                                  [&](const TEventBinding& e) { return e.Name == name; });
  if (found == events.end()) Fail("no handler " + name);
  // get_if gives null when the variant holds the other kind: a button's OnClick that names a
  // TDropFilesEvent handler ends in the error below.
  const Event* handler = std::get_if<Event>(&found->Handler);
  if (handler == nullptr) Fail("handler " + name + " does not fit its event");
  return *handler;
}

TComponent* ReadLabel(TComponent* owner, const Json& object) {
  auto* label = new TLabel(owner);
  label->SetBounds(ReadBounds(object));
  // Set before the caption, because the label fits its bounds when the caption changes; the bounds
  // read above hold until then.
  label->SetAutoSize(object.at("AutoSize"));
  label->SetCaption(object.at("Caption").get<std::string>());
  return label;
}

TComponent* ReadButton(TComponent* owner, const Json& object,
                       std::initializer_list<TEventBinding> events) {
  auto* button = new TButton(owner);
  button->SetBounds(ReadBounds(object));
  button->SetCaption(object.at("Caption").get<std::string>());
  button->SetTabOrder(object.at("TabOrder"));
  button->SetDefault(object.at("Default"));
  button->OnClick = FindEvent<TNotifyEvent>(events, object.at("OnClick"));
  return button;
}

TComponent* ReadOpenDialog(TComponent* owner, const Json& object) {
  auto* dialog = new TOpenDialog(owner);
  dialog->SetFilter(object.at("Filter"));
  ParseFileFilter(dialog->Filter());  // a malformed filter is a fault of the description
  std::vector<TOpenOption> options;
  for (const Json& name : object.at("Options")) {
    options.push_back(ReadNamed<TOpenOption>(name, "option",
                                             {{"ofHideReadOnly", TOpenOption::ofHideReadOnly},
                                              {"ofEnableSizing", TOpenOption::ofEnableSizing}}));
  }
  dialog->SetOptions(std::move(options));
  return dialog;
}

// Builds one component by its class name; the caller names it, whatever its class.
TComponent* ReadComponent(TComponent* owner, const Json& object,
                          std::initializer_list<TEventBinding> events) {
  const std::string kind = object.at("class");
  if (kind == "TLabel") return ReadLabel(owner, object);
  if (kind == "TButton") return ReadButton(owner, object, events);
  if (kind == "TOpenDialog") return ReadOpenDialog(owner, object);
  Fail("unknown class " + kind);
}

}  // namespace

// Sets the form's own properties, then creates the components, then binds the fields to them by
// name. An error part way undoes nothing: what was set or created by then stays.
void TForm::ReadForm(std::string_view description, std::initializer_list<TFieldBinding> fields,
                     std::initializer_list<TEventBinding> events) {
  try {
    const Json form = Json::parse(description);
    SetName(form.at("object"));
    SetPixelsPerInch(form.at("PixelsPerInch"));
    SetCaption(form.at("Caption").get<std::string>());
    SetFont(ReadFont(form.at("Font")));
    SetColor(ReadColor(form.at("Color")));
    Expect(form, "BorderStyle", "bsSizeable");
    Expect(form, "BorderIcons", Json::array({"biSystemMenu", "biMinimize", "biMaximize"}));
    Expect(form, "WindowState", "wsNormal");
    SetPosition(ReadNamed<TPosition>(
        form.at("Position"), "position",
        {{"poDesigned", TPosition::poDesigned}, {"poDesktopCenter", TPosition::poDesktopCenter}}));
    SetClientSize(form.at("ClientWidth"), form.at("ClientHeight"));
    // The one optional key; without it the handler is left as it was.
    if (form.contains("OnDropFiles"))
      OnDropFiles = FindEvent<TDropFilesEvent>(events, form.at("OnDropFiles"));
    for (const Json& object : form.at("components")) {
      // The name set here is what FindComponent looks for in the last loop.
      ReadComponent(this, object, events)->SetName(object.at("object"));
    }
  } catch (const Json::exception& error) {
    // A missing key, a wrong type and a syntax error thus reach the caller as the same Exception
    // as any other mismatch.
    Fail(error.what());
  }
  for (const TFieldBinding& field : fields) {
    // Assign casts to the field's class, so a component of another class fails just like a missing
    // one, and the field is then null.
    if (!field.Assign(FindComponent(field.Name()))) Fail("no component " + field.Name());
  }
}
