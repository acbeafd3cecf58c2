// What a command found, kept in both printed forms: TAB-separated lines of
// cells, and one JSON object per row with named fields.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "text/text.h"

namespace yz::cli {

using Json = nlohmann::ordered_json;

struct Findings {
  std::vector<std::vector<Text>> lines;  // cells of each TSV line, program text
  std::vector<Json> objects;             // one per JSON line, UTF-8
  int found = 0;  // rows with a filled cell, labels filled, or 1 for an answer
};

// A named field of program text; bytes that are no valid text never reach the JSON raw.
using Field = std::pair<const char*, Text>;
Json JsonObject(const std::vector<Field>& fields);

// True when `text` holds anything but spaces, tabs and line breaks.
bool IsFilled(const Text& text);

// Adds one row: its cells for TSV, its named fields for JSON; counts it as
// found when a named field is filled.
void AddRow(Findings& f, std::vector<Text> cells, const std::vector<Field>& fields);

void PrintTsv(std::ostream& out, const Findings& f);
void PrintJsonLines(std::ostream& out, const Findings& f);

}  // namespace yz::cli
