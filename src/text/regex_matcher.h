// One pattern run over one subject with numbered matches and groups (1-based).
// ECMAScript-like dialect on PCRE2: case-insensitive, multi-line and global by
// default; the dot matches neither CR nor LF; a GBK character is one character;
// \w, \d, \s and \b stay ASCII. All matching happens in Create; a run that
// exceeds the engine's limits (a pathological subject) ends there and keeps the
// matches found so far. Copies share the match list; a Create on one copy
// leaves the others as they were.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "text/text.h"

namespace yz {

namespace detail {
class CompiledPattern;
class SubjectForms;
}  // namespace detail

// A subject for runs of several patterns: each form the engine reads it in
// is made once, on first use. Copies share the text and its forms.
class RegexSubject {
 public:
  explicit RegexSubject(Text text = {});

  const Text& text() const;

 private:
  friend class RegexMatcher;
  std::shared_ptr<const detail::SubjectForms> forms_;
};

// A pattern compiled once, for runs over any number of subjects from any
// thread. Copies share the compiled forms.
class RegexPattern {
 public:
  explicit RegexPattern(const Text& pattern, bool caseSensitive = false, bool multiline = true,
                        bool replaceQuoteToken = false);

  // The pattern in force ("#引号" replaced when asked).
  const Text& text() const;

 private:
  friend class RegexMatcher;
  std::shared_ptr<const detail::CompiledPattern> compiled_;
};

class RegexMatcher {
 public:
  RegexMatcher();
  ~RegexMatcher();
  RegexMatcher(const RegexMatcher&);
  RegexMatcher& operator=(const RegexMatcher&);
  RegexMatcher(RegexMatcher&&) noexcept;
  RegexMatcher& operator=(RegexMatcher&&) noexcept;

  // True when a match list was produced (also an empty one); false when the
  // pattern is rejected. Replaces the previous pattern and match list.
  bool Create(const Text& pattern, Text subject, bool caseSensitive = false,
              bool multiline = true, bool global = true, bool replaceQuoteToken = false);
  // The same over a subject shared with other runs; it shares the subject's text.
  bool Create(const Text& pattern, const RegexSubject& subject, bool caseSensitive = false,
              bool multiline = true, bool global = true, bool replaceQuoteToken = false);
  // The same with a pattern compiled before.
  bool Create(const RegexPattern& pattern, Text subject, bool global = true);
  bool Create(const RegexPattern& pattern, const RegexSubject& subject, bool global = true);
  // A global run that hands on each match as it is found: `onMatch` gets its
  // number, with this matcher already reading it (and the ones before);
  // false from it ends the run there.
  using OnMatch = std::function<bool(const RegexMatcher&, int match)>;
  bool Create(const RegexPattern& pattern, const RegexSubject& subject, const OnMatch& onMatch);

  int MatchCount() const;
  // Empty text for any number out of range or a group that took no part.
  // `position` receives the 0-based byte offset of the text in the subject,
  // or -1 when there is none.
  Text SubMatchText(int match, int group, int* position = nullptr) const;
  Text MatchText(int match, int* position = nullptr) const;
  // The group's text without a copy: valid while this matcher keeps its match
  // list (until the next Create or its end); empty as SubMatchText.
  std::string_view SubMatchView(int match, int group) const;
  // Capture groups of the pattern; 0 when there is no match.
  int SubMatchCount() const;
  // The subject with the listed matches replaced; "$1".."$99", "$&", "$`",
  // "$'" and "$$" expand as in ECMAScript. Empty after a rejected pattern.
  Text ReplaceMatches(const Text& replacement) const;
  // The pattern set by the last Create ("#引号" replaced when asked).
  Text CurrentPattern() const;

 private:
  struct State;
  bool Run(std::shared_ptr<const detail::CompiledPattern> pattern,
           std::shared_ptr<const detail::SubjectForms> subject, bool global,
           const OnMatch* onMatch = nullptr);

  std::shared_ptr<State> state_;
};

}  // namespace yz
