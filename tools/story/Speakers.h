#pragma once
// Speakers by name: a chapter row's nameCode may be written as a character's name (in any language of the
// character table's name text) instead of that name's text id.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Story.h"

namespace story {

class Speakers {
 public:
  // The characters of a story's Character table whose nameCode has a LanguageKOR row.
  static Speakers Of(const Story& story);

  struct Resolved {
    int textId = 0;
    std::string error;  // empty when textId holds the answer
  };
  // The text id a name stands for; a name no character has, or several characters with different name
  // texts have, is an error that lists the candidates.
  Resolved Resolve(std::string_view name) const;

  // The name decompile writes for a text id: the first of eng, kor, cns that resolves back to it and
  // cannot be read as a number; nothing when the id is no character's name.
  std::optional<std::string> NameOf(int textId) const;

 private:
  struct Person {
    int character = 0;
    int textId = 0;
    std::string kor, eng, cns;
    std::vector<std::string> names;  // the non-empty ones, kor, eng, cns
  };
  std::vector<Person> people_;
  std::map<std::string, std::vector<size_t>> byKey_;  // folded name -> people
};

}  // namespace story
