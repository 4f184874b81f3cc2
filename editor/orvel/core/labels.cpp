/*
 * Supplies the English texts of the built-in widgets, with one entry deciding whether the whole
 * table counts as unset.
 */
#include "orvel/core/ctx.h"

namespace orvel {

void apply_label_defaults(Labels& labels) {
  // Texts set elsewhere are overwritten too when this one is empty.
  if (!labels[4].empty()) return;
  static const char* const DEFAULTS[28] = {
      "Search", "Select\u2026", "Select date", "Select time", "January",  "February", "March", "April", "May", "June",
      "July",   "August",       "September",   "October",     "November", "December", "Su",    "Mo",    "Tu",  "We",
      "Th",     "Fr",           "Sa",          "AM",          "PM",       "Today",    "Now",   "Clear"};
  for (int i = 0; i < 28; ++i) labels[size_t(i)] = DEFAULTS[i];
}

}  // namespace orvel
