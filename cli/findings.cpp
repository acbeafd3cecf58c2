/*
 * Builds each row of a command's findings in both printed forms at once, and prints either form.
 * AddRow pushes the TSV cells and the JSON object together, so lines and objects keep the same
 * length and order.
 */
#include "findings.h"

#include <algorithm>

#include "cell_output.h"

namespace yz::cli {

Json JsonObject(const std::vector<Field>& fields) {
  Json object = Json::object();
  // ordered_json keeps the fields in the given order; a repeated name overwrites the earlier value
  // in place.
  for (const auto& [name, text] : fields) object[name] = TextToUtf8(text);
  return object;
}

bool IsFilled(const Text& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n';
  });
}

void AddRow(Findings& f, std::vector<Text> cells, const std::vector<Field>& fields) {
  // A row whose named fields are all blank is still printed but leaves found unchanged.
  if (std::any_of(fields.begin(), fields.end(), [](const Field& x) { return IsFilled(x.second); }))
    ++f.found;
  f.lines.push_back(std::move(cells));
  f.objects.push_back(JsonObject(fields));
}

void PrintTsv(std::ostream& out, const Findings& f) { PrintRows(out, f.lines); }

void PrintJsonLines(std::ostream& out, const Findings& f) {
  for (const Json& object : f.objects) {
    // Invalid UTF-8 (which TextToUtf8 should never make) becomes U+FFFD.
    out << object.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  }
}

}  // namespace yz::cli
