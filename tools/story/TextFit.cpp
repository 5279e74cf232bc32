#include "TextFit.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "LintChecks.h"
#include "Tsv.h"
#include "config/ShownTexts.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

namespace story {
namespace {

using namespace lint;
using nlohmann::json;
namespace global = vask::global;

// A place a text is shown: its template, the text object in it, and where the width limit is read.
struct PlaceTemplate {
  std::string what;        // "bubble", "reply button", ...
  std::string file;        // under Resources/Prefabs
  std::string textPath;    // the text object's path in the template ("": the first text)
  std::string component;   // the component whose field holds the width limit ("": the text's own width)
  std::string widthField;
  bool fixedHeight = false;  // the text's box does not grow: its height limits the lines
};

// What a place lays out with.
struct Place {
  std::string what;
  engine::TextSettings settings;
  int width = 0;
  int height = 0;  // 0: grows with the text
  bool nbsp = false;  // spaces become no-break spaces (a choice cell's m_nbsp)
  bool lineBreaks = true;  // ';' breaks the line (the chat's texts; an interface text shows it as it is)
};

// The array under `key`, or an empty one (by reference: the results point into the document).
const json& ArrayAt(const json& node, const char* key) {
  static const json empty = json::array();
  auto it = node.find(key);
  return it != node.end() && it->is_array() ? *it : empty;
}

const json* Child(const json& node, std::string_view path) {
  const json* at = &node;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const json* next = nullptr;
    for (const json& c : ArrayAt(*at, "children")) {
      if (c.is_object() && c.value("name", "") == name) next = &c;
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

const json* Component(const json& node, std::string_view type) {
  for (const json& c : ArrayAt(node, "components")) {
    if (c.is_object() && c.value("type", "") == type) return &c;
  }
  return nullptr;
}

// The first object under `node` (itself included) with a component of that type.
const json* FindWith(const json& node, std::string_view type) {
  if (Component(node, type)) return &node;
  for (const json& c : ArrayAt(node, "children")) {
    if (const json* found = FindWith(c, type)) return found;
  }
  return nullptr;
}

engine::TextAnchor AnchorOf(const std::string& name) {
  static const std::map<std::string, engine::TextAnchor> anchors = {
      {"UpperLeft", engine::TextAnchor::UpperLeft},     {"UpperCenter", engine::TextAnchor::UpperCenter},
      {"UpperRight", engine::TextAnchor::UpperRight},   {"MiddleLeft", engine::TextAnchor::MiddleLeft},
      {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
      {"LowerLeft", engine::TextAnchor::LowerLeft},     {"LowerCenter", engine::TextAnchor::LowerCenter},
      {"LowerRight", engine::TextAnchor::LowerRight}};
  auto it = anchors.find(name);
  return it == anchors.end() ? engine::TextAnchor::UpperLeft : it->second;
}

// The layout settings of a template's text object.
engine::TextSettings SettingsOf(const json& text) {
  const json fields = text.contains("fields") && text["fields"].is_object() ? text["fields"] : json::object();
  engine::TextSettings settings;
  settings.font = fields.value("font", "");
  settings.fontSize = fields.value("fontSize", 40);
  settings.lineSpacing = fields.value("lineSpacing", 1.0f);
  settings.wrap = fields.value("wrap", true);
  settings.richText = fields.value("richText", true);
  settings.bold = fields.value("bold", false);
  settings.italic = fields.value("italic", false);
  settings.alignment = AnchorOf(fields.value("alignment", "UpperLeft"));
  return settings;
}

// Reads a place from its template, or nothing when the template or its text is not there.
std::optional<Place> LoadPlace(const std::string& root, const PlaceTemplate& tmpl) {
  std::ifstream in(root + "/Prefabs/" + tmpl.file);
  if (!in) return std::nullopt;
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded()) return std::nullopt;
  const json* textNode = tmpl.textPath.empty() ? FindWith(doc, "Text") : Child(doc, tmpl.textPath);
  const json* text = textNode ? Component(*textNode, "Text") : nullptr;
  if (!text) return std::nullopt;
  Place p;
  p.what = tmpl.what;
  p.settings = SettingsOf(*text);
  const json rect = textNode->contains("rect") && (*textNode)["rect"].is_object() ? (*textNode)["rect"] : json::object();
  const json size = rect.contains("size") ? rect["size"] : json::array();
  const bool sized = size.is_array() && size.size() == 2 && size[0].is_number() && size[1].is_number();
  p.width = sized ? size[0].get<int>() : 0;
  if (tmpl.fixedHeight && sized) p.height = size[1].get<int>();
  if (!tmpl.component.empty()) {
    const json* owner = FindWith(doc, tmpl.component);
    if (!owner) return std::nullopt;
    const json& component = *Component(*owner, tmpl.component);
    const json ownerFields = component.contains("fields") && component["fields"].is_object() ? component["fields"] : json::object();
    p.width = static_cast<int>(ownerFields.value(tmpl.widthField, static_cast<float>(p.width)));
    p.nbsp = ownerFields.value("m_nbsp", false);
  }
  return p;
}

const char* Side(int position) { return position == 1 ? "Left" : position == 2 ? "Right" : "Center"; }

// The line break of a text the lint composes as a screen does (a banner's two lines).
constexpr char kComposedBreak = '\x1F';

// The text as the game hands it to the layout: a number in {0} (at its widest, 100), the line markup.
std::string Shown(std::string_view text, bool format, bool lineBreaks) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (format && text.compare(i, 3, "{0}") == 0) {
      out += "100";
      i += 2;
    } else if (format && (text.compare(i, 2, "{{") == 0 || text.compare(i, 2, "}}") == 0)) {
      out += text[i++];
    } else if (lineBreaks && text[i] == ';') {
      out += '\n';
    } else if (text[i] == kComposedBreak) {
      out += '\n';
    } else if (text[i] != '\r' && text[i] != '\n') {
      out += text[i];
    }
  }
  return out;
}

std::string NoBreak(const std::string& text) {
  std::string out;
  for (char c : text) out += c == ' ' ? std::string("\xC2\xA0") : std::string(1, c);
  return out;
}

bool BreaksAnywhere(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The words a line may not break inside: runs between spaces and line breaks, each Han or kana character
// on its own (those lines break anywhere).
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    const std::string unit = text.substr(i, len);
    i += len;
    const char32_t cp = CodePoints(unit).front();
    if (cp == ' ' || cp == '\n' || cp == '\t' || BreaksAnywhere(cp)) {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back() += unit;
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

class Fitter {
 public:
  Fitter(const std::string& root, std::vector<Finding>& findings) : root_(root), findings_(findings) {
    engine::FontLibrary& library = engine::FontLibrary::Get();
    fonts_ = {{"kor", library.LanguageFont("KOR")}, {"eng", library.LanguageFont("ENG")}, {"cns", library.LanguageFont("CNS")}};
  }

  const Place* PlaceOf(const PlaceTemplate& tmpl) {
    const std::string key = tmpl.file + "#" + tmpl.textPath;
    auto it = places_.find(key);
    if (it == places_.end()) it = places_.emplace(key, LoadPlace(root_, tmpl)).first;
    return it->second ? &*it->second : nullptr;
  }

  // Lays one text out in each language and reports what does not fit.
  template <class Row>
  void Fit(const Where& at, const std::string& what, const Row& texts, const Place& place, bool format, int reply = -1) {
    const std::pair<const char*, const std::string*> columns[] = {{"kor", &texts.kor}, {"eng", &texts.eng}, {"cns", &texts.cns}};
    for (const auto& [lang, column] : columns) {
      std::string text = *column;
      if (reply >= 0) {
        const auto options = SplitOptions(text);
        if (reply >= static_cast<int>(options.size())) continue;
        text = options[reply];
      }
      text = Shown(text, format, place.lineBreaks);
      if (place.nbsp) text = NoBreak(text);
      if (text.empty()) continue;
      engine::TextSettings settings = place.settings;
      if (!fonts_[lang].empty()) settings.font = fonts_[lang];  // the game swaps the font by language
      const std::string subject = what + ": the " + lang + (reply >= 0 ? " reply " + std::to_string(reply + 1) : " text");
      engine::TextLayout layout;
      engine::LayoutText(text, settings, place.width, place.height, layout);
      if (layout.fontMissing) return;
      // A wrapping layout lets closing punctuation hang past the edge by design: one character, at most an em.
      if (layout.width > place.width + (settings.wrap ? settings.fontSize : 0)) {
        findings_.push_back({Finding::Level::Warning, at, subject + " overflows its " + place.what + ": a line is " + std::to_string(layout.width) +
                                                              " px wide, the " + place.what + " holds " + std::to_string(place.width)});
        continue;
      }
      if (auto word = WiderWord(text, settings, place.width)) {
        findings_.push_back({Finding::Level::Warning, at, subject + " does not fit its " + place.what + ": the word '" + word->first + "' is " +
                                                              std::to_string(word->second) + " px wide, the " + place.what + " holds " +
                                                              std::to_string(place.width) + " (the game cuts it)"});
        continue;
      }
      // One line taller than its box is the template's matter; a text that wraps into more lines than the box holds is the text's.
      if (place.height > 0 && layout.lines.size() > 1 && layout.height > place.height) {
        // k lines take the first line's height and k - 1 steps of the line spacing.
        const int first = std::max(1, layout.lines[0].height);
        const int step = std::max(1, layout.lines[1].y - layout.lines[0].y);
        const int holds = place.height < first ? 1 : 1 + (place.height - first) / step;
        findings_.push_back({Finding::Level::Warning, at, subject + " needs " + std::to_string(layout.lines.size()) + " lines; its " + place.what +
                                                              " holds " + std::to_string(holds)});
      }
    }
  }

 private:
  std::optional<std::pair<std::string, int>> WiderWord(const std::string& text, engine::TextSettings settings, int width) {
    settings.wrap = false;
    for (const std::string& w : Words(text)) {
      engine::TextLayout layout;
      engine::LayoutText(w, settings, 0, 0, layout);
      if (layout.width > width) {
        std::string shown;  // no-break spaces read as spaces in the message
        for (size_t i = 0; i < w.size(); ++i) {
          if (w.compare(i, 2, "\xC2\xA0") == 0) {
            shown += ' ';
            ++i;
          } else {
            shown += w[i];
          }
        }
        return std::make_pair(shown, layout.width);
      }
    }
    return std::nullopt;
  }

  std::string root_;
  std::vector<Finding>& findings_;
  std::map<std::string, std::string> fonts_;
  std::map<std::string, std::optional<Place>> places_;
};

// A text object of a template that names an interface text, with the box it lays the text out in.
struct Label {
  std::string file;  // under Resources, e.g. "Prefabs/Shell/SettingPanel.json"
  std::string path;  // the object's path in the template
  int line = 0;      // the line of its text id (or column) in the file
  int textId = -1;
  std::string column;  // "Table.field": the texts that column of the table holds
  std::string hintColumn;  // the same for the hints a locked collection entry shows there
  Place place;
};

// An object's box against its parent's, as the game's RectTransform resolves it: the anchors' span of the
// parent plus the size delta ("fill" spans the whole parent).
engine::Vector2 BoxIn(const json& node, engine::Vector2 parent) {
  engine::RectTransform t(nullptr);
  auto it = node.find("rect");
  if (it != node.end() && it->is_object()) {
    auto vec = [&](const char* key, void (engine::RectTransform::*set)(engine::Vector2)) {
      auto v = it->find(key);
      if (v != it->end() && v->is_array() && v->size() == 2 && (*v)[0].is_number() && (*v)[1].is_number())
        (t.*set)({(*v)[0].get<float>(), (*v)[1].get<float>()});
    };
    vec("anchorMin", &engine::RectTransform::SetAnchorMin);
    vec("anchorMax", &engine::RectTransform::SetAnchorMax);
    vec("size", &engine::RectTransform::SetSizeDelta);
    if (it->value("fill", false)) {
      t.SetAnchors({0, 0}, {1, 1});
      t.SetSizeDelta({0, 0});
    }
  }
  return (t.AnchorMax() - t.AnchorMin()) * parent + t.SizeDelta();
}

void CollectLabels(const json& node, const std::string& path, engine::Vector2 parent, const std::string& file,
                   const std::string& raw, std::vector<Label>& out) {
  if (!node.is_object()) return;
  const engine::Vector2 box = BoxIn(node, parent);
  const json* named = Component(node, "InterfaceLabel");
  const json* text = Component(node, "Text");
  if (named && text && named->contains("fields") && (*named)["fields"].is_object()) {
    Label label;
    label.file = file;
    label.path = path;
    label.textId = (*named)["fields"].value("textId", -1);
    label.column = (*named)["fields"].value("column", "");
    label.hintColumn = (*named)["fields"].value("hintColumn", "");
    label.place.what = "box";
    label.place.settings = SettingsOf(*text);
    label.place.width = static_cast<int>(box.x);
    // The object's box does not grow with its text, unless it sits in a scrolling panel (then only its width limits it).
    label.place.height = (*named)["fields"].value("grows", false) ? 0 : static_cast<int>(box.y);
    label.place.lineBreaks = false;
    // The line of this object's label: the n-th "InterfaceLabel" of the file for the n-th label found in it.
    size_t at = 0;
    const int before = static_cast<int>(std::count_if(out.begin(), out.end(), [&](const Label& l) { return l.file == file; }));
    for (int n = 0; n <= before && at != std::string::npos; ++n) at = raw.find("\"InterfaceLabel\"", n == 0 ? 0 : at + 1);
    label.line = at == std::string::npos ? 1 : 1 + static_cast<int>(std::count(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    if (label.textId >= 0 || !label.column.empty() || !label.hintColumn.empty()) out.push_back(std::move(label));
  }
  for (const json& c : ArrayAt(node, "children")) {
    const std::string name = c.is_object() ? c.value("name", "") : "";
    CollectLabels(c, path.empty() ? name : path + "/" + name, box, file, raw, out);
  }
}

// Every template object under Resources/Prefabs and Resources/Scenes that names an interface text. A
// template's root is placed on the reference canvas, as the screens' panels are.
std::vector<std::string> TemplateFiles(const std::string& resourcesRoot) {
  std::vector<std::string> files;
  for (const char* folder : {"Prefabs", "Scenes"}) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(resourcesRoot) / folder;
    if (!std::filesystem::is_directory(dir, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".json")
        files.push_back(std::filesystem::relative(it->path(), resourcesRoot).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadAll(const std::string& resourcesRoot, const std::string& file) {
  std::ifstream in(std::filesystem::path(resourcesRoot) / file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const engine::Vector2 kCanvas{static_cast<float>(engine::Canvas::kReferenceWidth), static_cast<float>(engine::Canvas::kReferenceHeight)};

std::vector<Label> InterfaceLabels(const std::string& resourcesRoot) {
  std::vector<Label> labels;
  for (const std::string& file : TemplateFiles(resourcesRoot)) {
    const std::string raw = ReadAll(resourcesRoot, file);
    if (raw.find("\"InterfaceLabel\"") == std::string::npos) continue;
    const json doc = json::parse(raw, nullptr, false);
    if (doc.is_discarded()) continue;
    CollectLabels(doc, doc.is_object() ? doc.value("name", "") : "", kCanvas, file, raw, labels);
  }
  return labels;
}

// Like boxes (a row of like buttons, the same panel in its left and right templates) are laid out once.
std::string BoxKey(const Label& label) {
  const engine::TextSettings& t = label.place.settings;
  return std::to_string(label.place.width) + "x" + std::to_string(label.place.height) + "|" + t.font + "|" +
         std::to_string(t.fontSize) + std::to_string(t.wrap) + std::to_string(t.bold) + std::to_string(t.italic);
}

using InterfaceTexts = std::map<int, std::pair<const Language*, const Where*>>;

// A label that shows a table's column: every row's text laid out in its box, each warning at the text's row.
// `around`: what the screen shows with the row's text (the banner's line above it, the change after it).
void FitColumn(const Story& story, const Label& label, const std::string& column, const InterfaceTexts& interfaceTexts, Fitter& fit,
               std::set<std::string>& done, std::vector<Finding>& findings, const global::ShownColumn* around = nullptr) {
  const size_t dot = column.find('.');
  const std::string table = column.substr(0, dot);
  const std::string field = dot == std::string::npos ? std::string() : column.substr(dot + 1);
  bool known = false;
  story.ForEachShared([&](const auto& sheet) {
    if (sheet.name != table) return;
    using Row = typename std::decay_t<decltype(sheet)>::RowType;
    for (const Row& row : sheet.rows) {
      int id = -1;
      Row::Fields(row, [&](std::string_view name, const auto& value) {
        if constexpr (std::is_integral_v<std::decay_t<decltype(value)>>)
          if (name == field) {
            id = static_cast<int>(value);
            known = true;
          }
      });
      auto text = interfaceTexts.find(id);
      if (text == interfaceTexts.end() || !done.insert(std::to_string(id) + "|" + label.place.what + "|" + BoxKey(label)).second) continue;
      Language shown = *text->second.first;
      if (around) {
        auto before = interfaceTexts.find(around->before);
        for (std::string Language::*lang : {&Language::kor, &Language::eng, &Language::cns}) {
          std::string& t = shown.*lang;
          if (t.empty()) continue;
          if (before != interfaceTexts.end()) t = before->second.first->*lang + kComposedBreak + t;
          t += around->after;
        }
      }
      Place place = label.place;
      if (around && around->before >= 0) place.settings.bold = true;  // the name is bold (the line above is short)
      fit.Fit(*text->second.second,
              "interface text " + std::to_string(id) + " (" + table + " " + std::to_string(row.NUM()) + " " + field + ") on " + label.file + " " + label.path,
              shown, place, true);
    }
    if (sheet.rows.empty()) {  // no row to read the column from: the field must still be the table's
      Row probe{};
      Row::Fields(probe, [&](std::string_view name, const auto&) { known = known || name == field; });
    }
  });
  if (!known)
    findings.push_back({Finding::Level::Error, Where{label.file, label.line},
                        label.path + " shows the column '" + column + "', which no table has (Table.field, e.g. Route.titleID)"});
}

// A box a screen puts the texts it chooses while it runs in (global::kTextBoxPlaces), found in a template.
struct ShownBox {
  global::TextBox box;
  Label label;
};

// The object at `path` under `node` (a child path) and its box, or null.
const json* Under(const json& node, std::string_view path, engine::Vector2& box) {
  const json* at = &node;
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    at = Child(*at, path.substr(0, slash));
    if (at) box = BoxIn(*at, box);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

// The first object under `node` (itself included) with a text, and its box.
const json* TextUnder(const json& node, std::string& path, engine::Vector2& box) {
  if (Component(node, "Text")) return &node;
  for (const json& c : ArrayAt(node, "children")) {
    engine::Vector2 inner = BoxIn(c, box);
    std::string at = path + "/" + (c.is_object() ? c.value("name", "") : "");
    if (const json* found = TextUnder(c, at, inner)) {
      box = inner;
      path = at;
      return found;
    }
  }
  return nullptr;
}

int LineOf(const std::string& raw, const std::string& needle) {
  const size_t at = raw.find(needle);
  return at == std::string::npos ? 1 : 1 + static_cast<int>(std::count(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

void CollectShownBoxes(const json& node, const std::string& path, engine::Vector2 parent, const std::string& file, const std::string& raw,
                       std::vector<ShownBox>& out, std::vector<Finding>& findings) {
  if (!node.is_object()) return;
  const engine::Vector2 box = BoxIn(node, parent);
  for (const global::TextBoxPlace& place : global::kTextBoxPlaces) {
    const json* component = Component(node, place.component);
    if (!component) continue;
    const json fields = component->contains("fields") && (*component)["fields"].is_object() ? (*component)["fields"] : json::object();
    const json named = fields.value(std::string(place.field), json());
    std::vector<std::string> targets;
    if (named.is_string()) targets.push_back(named.get<std::string>());
    for (const json& t : named.is_array() ? named : json::array())
      if (t.is_string()) targets.push_back(t.get<std::string>());
    const std::string where = std::string(place.component) + "." + std::string(place.field);
    if (!fields.contains(std::string(place.field)))  // an empty list is a box the template leaves out (a popup without buttons)
      findings.push_back({Finding::Level::Error, Where{file, LineOf(raw, "\"" + std::string(place.component) + "\"")},
                          path + " " + where + " names no text object: the " + std::string(place.what) + "'s texts cannot be checked"});
    for (const std::string& target : targets) {
      engine::Vector2 at = box;
      std::string textPath = path + "/" + target;
      const json* object = Under(node, target, at);
      const json* textNode = object ? TextUnder(*object, textPath, at) : nullptr;
      if (!textNode) {
        findings.push_back({Finding::Level::Error, Where{file, LineOf(raw, "\"" + target + "\"")},
                            path + " " + where + " names '" + target + "', which holds no text object"});
        continue;
      }
      ShownBox shown{place.box, {}};
      Label& label = shown.label;
      label.file = file;
      label.path = textPath;
      label.place.what = std::string(place.what);
      label.place.settings = SettingsOf(*Component(*textNode, "Text"));
      label.place.lineBreaks = false;
      if (place.widthField.empty()) {
        label.place.width = static_cast<int>(at.x);
        label.place.height = static_cast<int>(at.y);
      } else {  // the box grows with its text up to that width, and in height without a limit
        label.place.width = static_cast<int>(fields.value(std::string(place.widthField), at.x));
      }
      out.push_back(std::move(shown));
    }
  }
  for (const json& c : ArrayAt(node, "children")) {
    const std::string name = c.is_object() ? c.value("name", "") : "";
    CollectShownBoxes(c, path + "/" + name, box, file, raw, out, findings);
  }
}

// Every box of global::kTextBoxPlaces the templates hold.
std::vector<ShownBox> ShownBoxes(const std::string& resourcesRoot, std::vector<Finding>& findings) {
  std::vector<ShownBox> boxes;
  for (const std::string& file : TemplateFiles(resourcesRoot)) {
    const std::string raw = ReadAll(resourcesRoot, file);
    const bool names = std::any_of(std::begin(global::kTextBoxPlaces), std::end(global::kTextBoxPlaces), [&](const global::TextBoxPlace& p) {
      return raw.find("\"" + std::string(p.component) + "\"") != std::string::npos;
    });
    if (!names) continue;
    const json doc = json::parse(raw, nullptr, false);
    if (doc.is_discarded()) continue;
    CollectShownBoxes(doc, doc.is_object() ? doc.value("name", "") : "", kCanvas, file, raw, boxes, findings);
  }
  return boxes;
}

// The texts the screens choose while they run (global::kShownTexts), each in every box it shows in.
void FitShownTexts(const Story& story, const std::string& resourcesRoot, const InterfaceTexts& interfaceTexts, Fitter& fit,
                   std::set<std::string>& done, std::vector<Finding>& findings) {
  const std::vector<ShownBox> boxes = ShownBoxes(resourcesRoot, findings);
  // The story's own banner messages: the texts its rows' Show PushAlram commands name.
  for (const auto& [n, chapter] : story.chapters)
    for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
      const ChatData& r = chapter.script.rows[i];
      const std::tuple<int, int, std::string_view> slots[] = {
          {r.command1, r.param1, r.value1}, {r.command2, r.param2, r.value2}, {r.command3, r.param3, r.value3}, {r.command4, r.param4, r.value4}};
      for (const auto& [command, param, value] : slots) {
        if (command != cShow || param != pPushAlram) continue;
        const int id = std::atoi(std::string(value).c_str());
        auto text = interfaceTexts.find(id);
        if (text == interfaceTexts.end()) continue;  // the command check names a missing text
        for (const ShownBox& box : boxes)
          if (box.box == global::kBannerMessage && done.insert(std::to_string(id) + "|" + box.label.place.what + "|" + BoxKey(box.label)).second)
            fit.Fit(*text->second.second,
                    "interface text " + std::to_string(id) + " (row " + std::to_string(r.num) + "'s message) on " + box.label.file + " " + box.label.path,
                    *text->second.first, box.label.place, true);
      }
    }
  for (const global::ShownColumn& column : global::kShownColumns)
    for (const ShownBox& box : boxes)
      if (box.box == column.box) FitColumn(story, box.label, std::string(column.column), interfaceTexts, fit, done, findings, &column);
  for (const global::ShownText& shown : global::kShownTexts) {
    auto text = interfaceTexts.find(shown.id);
    if (text == interfaceTexts.end()) continue;
    for (const ShownBox& box : boxes) {
      if (!(shown.boxes & box.box) || !done.insert(std::to_string(shown.id) + "|" + box.label.place.what + "|" + BoxKey(box.label)).second) continue;
      Language shownText = *text->second.first;
      for (const global::TextBoxPlace& place : global::kTextBoxPlaces) {
        if (place.box != box.box || place.suffix.empty()) continue;
        for (std::string* t : {&shownText.kor, &shownText.eng, &shownText.cns})
          if (!t->empty()) *t += place.suffix;
      }
      fit.Fit(*text->second.second, "interface text " + std::to_string(shown.id) + " on " + box.label.file + " " + box.label.path, shownText,
              box.label.place, true);
    }
  }
}

}  // namespace

std::vector<Finding> CheckTextFit(const Story& story, const std::string& resourcesRoot) {
  std::vector<Finding> findings;
  const std::string config = resourcesRoot + "/Fonts/fonts.json";
  std::error_code ec;
  if (!std::filesystem::exists(config, ec) || !engine::FontLibrary::Get().LoadConfig(config)) return findings;
  Fitter fit(resourcesRoot, findings);
  InterfaceTexts interfaceTexts;
  for (size_t i = 0; i < story.language.rows.size(); ++i) interfaceTexts[story.language.rows[i].num] = {&story.language.rows[i], &story.language.where[i]};
  // The interface texts the templates name, at their objects' boxes; a warning at the text's row.
  std::set<std::string> labelsDone;  // the same text in the same kind of box once (a row of like buttons)
  for (const Label& label : InterfaceLabels(resourcesRoot)) {
    if (!label.column.empty() || !label.hintColumn.empty()) {
      for (const std::string* column : {&label.column, &label.hintColumn})
        if (!column->empty()) FitColumn(story, label, *column, interfaceTexts, fit, labelsDone, findings);
      continue;
    }
    auto text = interfaceTexts.find(label.textId);
    if (text == interfaceTexts.end()) {
      findings.push_back({Finding::Level::Error, Where{label.file, label.line},
                          label.path + " shows interface text " + std::to_string(label.textId) + ", which the interface text table lacks"});
      continue;
    }
    if (!labelsDone.insert(std::to_string(label.textId) + "|" + BoxKey(label)).second) continue;
    fit.Fit(*text->second.second, "interface text " + std::to_string(label.textId) + " on " + label.file + " " + label.path, *text->second.first, label.place, true);
  }
  FitShownTexts(story, resourcesRoot, interfaceTexts, fit, labelsDone, findings);
  std::set<std::pair<int, int>> namesDone;  // (text id, side)
  for (const auto& [n, chapter] : story.chapters) {
    std::map<int, const ChatLanguage*> texts;
    for (const ChatLanguage& t : chapter.texts.rows) texts.emplace(t.num, &t);
    for (size_t i = 0; i < chapter.script.rows.size(); ++i) {
      const ChatData& r = chapter.script.rows[i];
      const Where& at = chapter.script.where[i];
      const int kind = static_cast<int>(r.type);
      const std::string side = Side(r.position);
      // The name cell above a speaker's message shows the name text in a box of fixed height.
      if (r.nameCode != 0 && kind != kMonolog && ShowsText(kind) && namesDone.insert({r.nameCode, r.position}).second) {
        auto name = interfaceTexts.find(r.nameCode);
        const Place* cell = fit.PlaceOf({"name cell", "ChatCellPrefabs/ChatCell_Thumbnail_" + side + ".json", "Name", "", "", true});
        if (name != interfaceTexts.end() && cell) fit.Fit(*name->second.second, "speaker name " + std::to_string(r.nameCode), *name->second.first, *cell, false);
      }
      auto t = texts.find(r.num);
      if (t == texts.end() || !ShowsText(kind)) continue;
      const ChatLanguage& text = *t->second;
      const std::string what = "row " + std::to_string(r.num);
      std::optional<PlaceTemplate> tmpl;
      if (kind == kNormalDialog || kind == kFocused) tmpl = PlaceTemplate{"bubble", "ChatCellPrefabs/ChatCell_NormalDialog_" + side + ".json", "Bubble/Text", "NormalDialogCell", "maxWidth"};
      else if (kind == kSystemMessage) tmpl = PlaceTemplate{"system line", "ChatCellPrefabs/ChatCell_SystemMessage_1.json", "Bubble/Text", "NormalDialogCell", "maxWidth"};
      else if (kind == kSystemMessage2) tmpl = PlaceTemplate{"system line", "ChatCellPrefabs/ChatCell_SystemMessage_2.json", "Bubble/Text", "NormalDialogCell", "maxWidth"};
      else if (kind == kMonolog) tmpl = PlaceTemplate{"monologue card", "Popovers/Monolog.json", "", "", ""};
      if (tmpl) {
        if (const Place* place = fit.PlaceOf(*tmpl)) fit.Fit(at, what, text, *place, true);
        continue;
      }
      const int replies = OptionCount(kind);
      const Place* button = fit.PlaceOf({"reply button", "ChatCellPrefabs/ChatCell_Select_" + std::to_string(replies) + "_" + side + ".json", "Button0/Text",
                                         "SelectCell", "maxTextWidth"});
      if (!button) continue;
      for (int reply = 0; reply < replies; ++reply) fit.Fit(at, what, text, *button, false, reply);
    }
  }
  return findings;
}

}  // namespace story
