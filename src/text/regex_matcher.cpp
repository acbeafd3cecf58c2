// RegexMatcher on PCRE2: a pattern is compiled once (JIT when available) for
// each form of subject it runs over: the subject converted once to UTF-8, or
// the subject's own bytes where the pattern reads those alike. The matches
// are kept as byte spans of the GBK subject, so group texts are exact
// substrings.
//
// Bounds: each engine call runs under a match limit, a depth limit and a heap
// limit (JIT: a bounded stack), and the whole run under a time budget. A run
// that hits any of them ends there and keeps the matches found so far; a
// subject that hits them before the first match gives no match.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "text/regex_matcher.h"

#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "text/char_search.h"
#include "text/regex_compiled.h"

namespace yz {
namespace {

constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 200'000;
constexpr uint32_t kHeapLimitKiB = 128 * 1024;
constexpr std::size_t kJitStackMax = 8 * 1024 * 1024;
constexpr auto kRunBudget = std::chrono::seconds(5);
constexpr int kMatchesPerClockRead = 16;

template <typename T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  explicit Owned(T* q) : p(q) {}
  ~Owned() {
    if (p) Free(p);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

using MatchContext = Owned<pcre2_match_context, pcre2_match_context_free>;
using MatchData = Owned<pcre2_match_data, pcre2_match_data_free>;
using JitStack = Owned<pcre2_jit_stack, pcre2_jit_stack_free>;

// What the engine runs over: the subject's UTF-8 view, each offset in it
// mapped back to the text ...
class CharView {
 public:
  explicit CharView(const detail::Utf8Subject& view) : view_(view) {}
  static constexpr uint32_t kMatchOptions = PCRE2_NO_UTF_CHECK;
  const std::string& bytes() const { return view_.utf8(); }
  // The offsets mostly rise in the order they are asked for, so each is
  // found walking on from the one before.
  std::size_t TextOffset(std::size_t offset) { return view_.TextOffset(offset, walked_); }
  static std::size_t CharLength(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }

 private:
  const detail::Utf8Subject& view_;
  detail::Utf8Subject::Checkpoint walked_;
};

// ... or the text's own bytes, where the pattern reads them as it reads the
// characters (detail::ReadsAlikeOnBytes).
class ByteView {
 public:
  explicit ByteView(std::string_view text) : text_(text) {}
  static constexpr uint32_t kMatchOptions = 0;
  std::string_view bytes() const { return text_; }
  static std::size_t TextOffset(std::size_t offset) { return offset; }
  static std::size_t CharLength(unsigned char lead) { return detail::CharLength(lead); }

 private:
  std::string_view text_;
};

}  // namespace

struct RegexMatcher::State {
  std::shared_ptr<const detail::CompiledPattern> pattern;
  std::shared_ptr<const Text> text;  // the subject
  bool compiled = false;
  int groups = 0;  // capture groups of the pattern
  int matches = 0;
  // Per match, groups + 1 pairs of byte offsets into `subject`; -1 when the
  // group took no part.
  std::vector<std::ptrdiff_t> spans;

  // Byte span of group `group` (0 = whole match) of 1-based match `match`.
  bool Span(int match, int group, std::ptrdiff_t& begin, std::ptrdiff_t& end) const {
    if (match < 1 || match > matches || group < 0 || group > groups) return false;
    std::size_t k = (static_cast<std::size_t>(match - 1) * (groups + 1) + group) * 2;
    begin = spans[k];
    end = spans[k + 1];
    return begin >= 0 && end >= begin;
  }

  // `found(n)`, when given, after match n; false from it ends the run.
  template <class View>
  void Run(const detail::EngineCode& engine, View view, bool global,
           const std::function<bool(int)>& found);
};

template <class View>
void RegexMatcher::State::Run(const detail::EngineCode& engine, View view, bool global,
                              const std::function<bool(int)>& found) {
  const pcre2_code* code = engine.code();
  if (!code) return;
  compiled = true;
  groups = engine.groups();
  const bool jit = engine.jit();
  MatchContext mctx(pcre2_match_context_create(nullptr));
  MatchData data(pcre2_match_data_create_from_pattern(code, nullptr));
  if (!mctx.p || !data.p) return;
  pcre2_set_match_limit(mctx.p, kMatchLimit);
  pcre2_set_depth_limit(mctx.p, kDepthLimit);
  pcre2_set_heap_limit(mctx.p, kHeapLimitKiB);
  // The JIT runs on a small stack of its own until a match needs more; only
  // then is the large one mapped, since mapping it costs more than most runs.
  std::unique_ptr<JitStack> stack;

  const std::string_view s = view.bytes();
  auto deadline = std::chrono::steady_clock::now() + kRunBudget;
  const std::size_t perMatch = 2 * static_cast<std::size_t>(groups + 1);
  std::size_t used = 0;  // of `spans`, which grows ahead in steps
  std::size_t start = 0;
  while (start <= s.size()) {
    // The JIT's own entry skips the checks the subject and options need not.
    const auto subject = reinterpret_cast<PCRE2_SPTR>(s.data());
    int rc = jit ? pcre2_jit_match(code, subject, s.size(), start, 0, data.p, mctx.p)
                 : pcre2_match(code, subject, s.size(), start, View::kMatchOptions, data.p, mctx.p);
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT && jit && !stack) {
      stack = std::make_unique<JitStack>(pcre2_jit_stack_create(32 * 1024, kJitStackMax, nullptr));
      if (stack->p) {
        pcre2_jit_stack_assign(mctx.p, nullptr, stack->p);
        continue;
      }
    }
    if (rc < 0) break;  // no (further) match, or a limit was reached
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.p);
    const auto set = std::min(pcre2_get_ovector_count(data.p), static_cast<uint32_t>(rc));
    if (spans.size() < used + perMatch) spans.resize(std::max(2 * spans.size(), 64 * perMatch));
    std::ptrdiff_t* out = spans.data() + used;
    std::fill_n(out, perMatch, -1);
    used += perMatch;
    // Converted in rising order where the groups allow: the match's start,
    // the groups, then its end.
    auto convert = [&](uint32_t g, int side) {
      if (g < set && ov[2 * g] != PCRE2_UNSET)
        out[2 * g + side] = static_cast<std::ptrdiff_t>(view.TextOffset(ov[2 * g + side]));
    };
    convert(0, 0);
    for (uint32_t g = 1; g <= static_cast<uint32_t>(groups); ++g) {
      convert(g, 0);
      convert(g, 1);
    }
    convert(0, 1);
    ++matches;
    if (!global || (found && !found(matches))) break;
    // After an empty match the next search begins one character further on.
    std::size_t next = ov[1];
    if (ov[1] <= ov[0]) next = ov[0] < s.size() ? ov[0] + View::CharLength(static_cast<unsigned char>(s[ov[0]])) : s.size() + 1;
    if (next <= start) next = start < s.size() ? start + View::CharLength(static_cast<unsigned char>(s[start])) : s.size() + 1;
    start = next;
    // Each match is bounded by the engine's limits: the clock is read only
    // now and then.
    if (matches % kMatchesPerClockRead == 0 && std::chrono::steady_clock::now() > deadline) break;
  }
  spans.resize(used);
}

RegexMatcher::RegexMatcher() = default;
RegexMatcher::~RegexMatcher() = default;
RegexMatcher::RegexMatcher(const RegexMatcher&) = default;
RegexMatcher& RegexMatcher::operator=(const RegexMatcher&) = default;
RegexMatcher::RegexMatcher(RegexMatcher&&) noexcept = default;
RegexMatcher& RegexMatcher::operator=(RegexMatcher&&) noexcept = default;

RegexSubject::RegexSubject(Text text) : forms_(std::make_shared<const detail::SubjectForms>(std::move(text))) {}

const Text& RegexSubject::text() const { return forms_->text(); }

RegexPattern::RegexPattern(const Text& pattern, bool caseSensitive, bool multiline, bool replaceQuoteToken)
    : compiled_(std::make_shared<const detail::CompiledPattern>(
          replaceQuoteToken ? detail::ReplaceAllExact(pattern, detail::QuoteToken(), "\"") : pattern,
          caseSensitive, multiline)) {}

const Text& RegexPattern::text() const { return compiled_->text(); }

bool RegexMatcher::Create(const Text& pattern, Text subject, bool caseSensitive, bool multiline,
                          bool global, bool replaceQuoteToken) {
  return Create(RegexPattern(pattern, caseSensitive, multiline, replaceQuoteToken), std::move(subject), global);
}

bool RegexMatcher::Create(const Text& pattern, const RegexSubject& subject, bool caseSensitive,
                          bool multiline, bool global, bool replaceQuoteToken) {
  return Create(RegexPattern(pattern, caseSensitive, multiline, replaceQuoteToken), subject, global);
}

bool RegexMatcher::Create(const RegexPattern& pattern, Text subject, bool global) {
  // The previous engine and match list go first; copies keep their own.
  state_.reset();
  return Run(pattern.compiled_, std::make_shared<const detail::SubjectForms>(std::move(subject)), global);
}

bool RegexMatcher::Create(const RegexPattern& pattern, const RegexSubject& subject, bool global) {
  state_.reset();
  return Run(pattern.compiled_, subject.forms_, global);
}

bool RegexMatcher::Create(const RegexPattern& pattern, const RegexSubject& subject, const OnMatch& onMatch) {
  state_.reset();
  return Run(pattern.compiled_, subject.forms_, true, &onMatch);
}

bool RegexMatcher::Run(std::shared_ptr<const detail::CompiledPattern> pattern,
                       std::shared_ptr<const detail::SubjectForms> subject, bool global,
                       const OnMatch* onMatch) {
  auto state = std::make_shared<State>();
  const detail::SubjectForms& forms = *subject;
  state->text = std::shared_ptr<const Text>(std::move(subject), &forms.text());
  state->pattern = std::move(pattern);
  const detail::CompiledPattern& compiled = *state->pattern;
  std::function<bool(int)> found;
  if (onMatch && *onMatch) {
    state_ = state;  // read through this matcher while the run goes on
    found = [this, onMatch](int match) { return (*onMatch)(*this, match); };
  }
  bool done = false;
  if (const detail::BytesReading* reading = compiled.Reading()) {
    // No conversion and no offsets to map back.
    const std::optional<std::uint64_t> secondBytes = forms.SecondBytes();
    if (secondBytes && (*secondBytes & reading->secondBytes) == 0 && compiled.OverBytes().code()) {
      state->Run(compiled.OverBytes(), ByteView(forms.text()), global, found);
      done = true;
    }
  }
  if (!done) state->Run(compiled.OverCharacters(), CharView(forms.Characters()), global, found);
  bool ok = state->compiled;
  state_ = std::move(state);
  return ok;
}

int RegexMatcher::MatchCount() const { return state_ ? state_->matches : 0; }

Text RegexMatcher::SubMatchText(int match, int group, int* position) const {
  std::ptrdiff_t begin = -1, end = -1;
  if (group < 1 || !state_ || !state_->Span(match, group, begin, end)) {
    if (position) *position = -1;
    return {};
  }
  if (position) *position = static_cast<int>(begin);
  return state_->text->substr(begin, end - begin);
}

std::string_view RegexMatcher::SubMatchView(int match, int group) const {
  std::ptrdiff_t begin = -1, end = -1;
  if (group < 1 || !state_ || !state_->Span(match, group, begin, end)) return {};
  return std::string_view(*state_->text).substr(begin, end - begin);
}

Text RegexMatcher::MatchText(int match, int* position) const {
  std::ptrdiff_t begin = -1, end = -1;
  if (!state_ || !state_->Span(match, 0, begin, end)) {
    if (position) *position = -1;
    return {};
  }
  if (position) *position = static_cast<int>(begin);
  return state_->text->substr(begin, end - begin);
}

int RegexMatcher::SubMatchCount() const {
  return state_ && state_->matches > 0 ? state_->groups : 0;
}

Text RegexMatcher::CurrentPattern() const { return state_ ? state_->pattern->text() : Text{}; }

}  // namespace yz

namespace yz {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// "$$" is "$", "$&" the match, "$`" and "$'" the text before and after it,
// "$n" / "$nn" a group (empty when it took no part); a "$" in any other place,
// or before a number beyond the groups, stays as written.
Text RegexMatcher::ReplaceMatches(const Text& replacement) const {
  if (!state_) return {};
  const State& st = *state_;
  if (!st.compiled) return {};
  const Text& subject = *st.text;
  Text out;
  std::size_t copied = 0;
  for (int m = 1; m <= st.matches; ++m) {
    std::ptrdiff_t mb = 0, me = 0;
    if (!st.Span(m, 0, mb, me) || static_cast<std::size_t>(mb) < copied) continue;
    out.append(subject, copied, mb - copied);
    auto group = [&](int g) {
      std::ptrdiff_t b = 0, e = 0;
      if (st.Span(m, g, b, e)) out.append(subject, b, e - b);
    };
    std::size_t i = 0;
    while (i < replacement.size()) {
      char c = replacement[i];
      if (static_cast<unsigned char>(c) >= 0x80) {
        out.append(replacement, i, 2);
        i += 2;
        continue;
      }
      char n = i + 1 < replacement.size() ? replacement[i + 1] : '\0';
      if (c != '$' || n == '\0') {
        out += c;
        ++i;
      } else if (n == '$') {
        out += '$';
        i += 2;
      } else if (n == '&') {
        group(0);
        i += 2;
      } else if (n == '`') {
        out.append(subject, 0, mb);
        i += 2;
      } else if (n == '\'') {
        out.append(subject, me);
        i += 2;
      } else if (IsDigit(n)) {
        char n2 = i + 2 < replacement.size() ? replacement[i + 2] : '\0';
        int one = n - '0';
        int two = IsDigit(n2) ? one * 10 + (n2 - '0') : 0;
        if (two >= 1 && two <= st.groups) {
          group(two);
          i += 3;
        } else if (one >= 1 && one <= st.groups) {
          group(one);
          i += 2;
        } else {
          out += c;
          ++i;
        }
      } else {
        out += c;
        ++i;
      }
    }
    copied = me;
  }
  out.append(subject, copied);
  return out;
}

}  // namespace yz
