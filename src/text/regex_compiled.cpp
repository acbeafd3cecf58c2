/*
 * Compiles a pattern with PCRE2 and builds a subject's forms, each at most once and on first use.
 * EngineCode owns one compiled pattern and frees it. CompiledPattern checks at construction
 * whether the pattern reads alike over raw bytes; only then can OverBytes compile anything, while
 * OverCharacters always compiles the adapted pattern in UTF mode. SubjectForms likewise computes
 * the second-byte set and the UTF-8 view once each under its own once_flag.
 */
#include "text/regex_compiled.h"

#include <memory>
#include <utility>

namespace yz::detail {
namespace {

// Options of both forms; the characters' form adds PCRE2_UTF.
constexpr uint32_t kCommonOptions = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF |
                                    PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;

// For example, caseSensitive false and multiline true give the common options plus CASELESS and
// MULTILINE.
uint32_t Options(bool caseSensitive, bool multiline) {
  uint32_t options = kCommonOptions;
  if (!caseSensitive) options |= PCRE2_CASELESS;
  if (multiline) options |= PCRE2_MULTILINE;
  return options;
}

}  // namespace

EngineCode::EngineCode(const std::string& pattern, uint32_t options) {
  std::unique_ptr<pcre2_compile_context, void (*)(pcre2_compile_context*)> cctx(
      pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
  if (!cctx) return;
  // With MULTILINE, ^ and $ treat CR, LF and CRLF all as line ends.
  pcre2_set_newline(cctx.get(), PCRE2_NEWLINE_ANYCRLF);
  int error = 0;
  PCRE2_SIZE errorOffset = 0;
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                        &errorOffset, cctx.get());
  // On any failure code_ stays null and groups_ stays 0, which the matcher treats as a pattern
  // that did not compile.
  if (!code_) return;
  uint32_t captures = 0;
  pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
  groups_ = static_cast<int>(captures);
  // When the JIT fails, jit_ stays false and matching falls back to the interpreter.
  jit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
}

EngineCode::~EngineCode() {
  if (code_) pcre2_code_free(code_);
}

EngineCode::EngineCode(EngineCode&& other) noexcept
    : code_(std::exchange(other.code_, nullptr)), jit_(other.jit_), groups_(other.groups_) {}

EngineCode& EngineCode::operator=(EngineCode&& other) noexcept {
  if (this != &other) {
    if (code_) pcre2_code_free(code_);
    code_ = std::exchange(other.code_, nullptr);
    jit_ = other.jit_;
    groups_ = other.groups_;
  }
  return *this;
}

CompiledPattern::CompiledPattern(Text pattern, bool caseSensitive, bool multiline)
    : pattern_(std::move(pattern)), caseSensitive_(caseSensitive), multiline_(multiline) {
  BytesReading reading;
  // reading_ stays empty otherwise, so OverBytes yields an EngineCode without code.
  if (ReadsAlikeOnBytes(pattern_, caseSensitive_, &reading)) reading_ = std::move(reading);
}

const EngineCode& CompiledPattern::OverBytes() const {
  std::call_once(bytesOnce_, [this] {
    if (reading_) bytes_ = EngineCode(reading_->pattern, Options(caseSensitive_, multiline_));
  });
  return bytes_;
}

const EngineCode& CompiledPattern::OverCharacters() const {
  std::call_once(charactersOnce_, [this] {
    characters_ = EngineCode(AdaptPattern(pattern_), Options(caseSensitive_, multiline_) | PCRE2_UTF | PCRE2_NO_UTF_CHECK);
  });
  return characters_;
}

std::optional<std::uint64_t> SubjectForms::SecondBytes() const {
  std::call_once(bytesOnce_, [this] {
    std::uint64_t seen = 0;
    // secondBytes_ stays nullopt when a byte below 0x40 falls inside a character.
    if (LowBytesStandAlone(text_, &seen)) secondBytes_ = seen;
  });
  return secondBytes_;
}

const Utf8Subject& SubjectForms::Characters() const {
  std::call_once(charactersOnce_, [this] { characters_.emplace(text_); });
  return *characters_;
}

}  // namespace yz::detail
