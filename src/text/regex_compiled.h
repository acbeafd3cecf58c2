// What the matcher runs: a pattern compiled once for the engine, and a
// subject in the forms the engine reads. Each form is made on first use;
// after that both are read-only and may be shared between threads.
#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "text/gbk_utf8.h"
#include "text/regex_pattern.h"
#include "text/text.h"

namespace yz::detail {

// One compiled form of a pattern; no code when the engine rejects it.
class EngineCode {
 public:
  EngineCode() = default;
  EngineCode(const std::string& pattern, uint32_t options);
  ~EngineCode();
  EngineCode(const EngineCode&) = delete;
  EngineCode& operator=(const EngineCode&) = delete;
  EngineCode(EngineCode&& other) noexcept;
  EngineCode& operator=(EngineCode&& other) noexcept;

  const pcre2_code* code() const { return code_; }
  bool jit() const { return jit_; }
  int groups() const { return groups_; }

 private:
  pcre2_code* code_ = nullptr;
  bool jit_ = false;
  int groups_ = 0;
};

class CompiledPattern {
 public:
  // `pattern`: program text, the quote token already replaced.
  CompiledPattern(Text pattern, bool caseSensitive, bool multiline);

  const Text& text() const { return pattern_; }
  // How the pattern reads over a text's bytes; null when it reads only the
  // characters.
  const BytesReading* Reading() const { return reading_ ? &*reading_ : nullptr; }
  const EngineCode& OverBytes() const;
  const EngineCode& OverCharacters() const;

 private:
  Text pattern_;
  bool caseSensitive_;
  bool multiline_;
  std::optional<BytesReading> reading_;
  mutable std::once_flag bytesOnce_, charactersOnce_;
  mutable EngineCode bytes_, characters_;
};

class SubjectForms {
 public:
  explicit SubjectForms(Text text) : text_(std::move(text)) {}
  SubjectForms(const SubjectForms&) = delete;
  SubjectForms& operator=(const SubjectForms&) = delete;

  const Text& text() const { return text_; }
  // The second bytes of 0x40..0x7F the text holds (LowBytesStandAlone);
  // nullopt when a byte below 0x40 lies inside a character.
  std::optional<std::uint64_t> SecondBytes() const;
  const Utf8Subject& Characters() const;

 private:
  const Text text_;
  mutable std::once_flag bytesOnce_, charactersOnce_;
  mutable std::optional<std::uint64_t> secondBytes_;
  mutable std::optional<Utf8Subject> characters_;
};

}  // namespace yz::detail
