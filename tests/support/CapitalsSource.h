// The source table of the shipped capitals lists (resources/locations/
// capitals.csv, code page 1252 like the lists): one row a capital, in the
// lists' order, with the decimal degrees and the zone the lists were made
// from, and its summer time where the zone keeps one. The lists hold an
// entry for each capital and after it one for its summer time
// (ListEntries). For tests that check a list entry against where it came
// from.
#ifndef KELVANE_TESTS_SUPPORT_CAPITALSSOURCE_H
#define KELVANE_TESTS_SUPPORT_CAPITALSSOURCE_H

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

struct CapitalSource {
  std::string name;                // as the list writes it, code page 1252
  double latitudeDeg = 0;          // north positive
  double longitudeDeg = 0;         // east positive
  std::string zoneName;            // the tz database's zone, e.g. "Asia/Kolkata"
  double standardOffsetHours = 0;  // exact, e.g. 5.5; no daylight saving
  int zone = 0;                    // the whole hour the list holds, -12 to 12
  // Summer time, in the year the table was made: its exact offset, the whole
  // hour the summer entry holds, and the local dates (YYYY-MM-DD) on which
  // the clock goes forward and back. Empty dates: the zone keeps none.
  double summerOffsetHours = 0;
  int summerZone = 0;
  std::string summerFrom, summerTo;

  bool HasSummerTime() const { return !summerFrom.empty(); }
};

// One entry of a list: a capital at its standard time or at its summer time.
struct CapitalEntry {
  const CapitalSource* capital = nullptr;
  bool summer = false;
  double OffsetHours() const { return summer ? capital->summerOffsetHours : capital->standardOffsetHours; }
  int Zone() const { return summer ? capital->summerZone : capital->zone; }
};

// The entries in list order: each capital, then its summer time if it has one.
inline std::vector<CapitalEntry> ListEntries(const std::vector<CapitalSource>& rows) {
  std::vector<CapitalEntry> out;
  for (const CapitalSource& row : rows) {
    out.push_back({&row, false});
    if (row.HasSummerTime()) out.push_back({&row, true});
  }
  return out;
}

// The smallest distance in hours between a listed zone and the exact offset,
// counted round the clock: 13 hours east is the same clock hour as 11 west.
inline double ZoneDistanceHours(int zone, double offsetHours) {
  double d = std::fmod(std::fabs(zone - offsetHours), 24.0);
  return d > 12.0 ? 24.0 - d : d;
}

// Splits one CSV line (RFC 4180: a field in double quotes may hold commas
// and doubled quotes).
inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

inline std::vector<CapitalSource> ReadCapitalsSource(const std::string& path) {
  std::string text = GetFile(path);
  std::vector<CapitalSource> rows;
  size_t start = text.find("\r\n");  // past the header
  if (text.empty() || start == std::string::npos) throw std::runtime_error("no table in " + path);
  for (start += 2; start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) throw std::runtime_error("a row without CR LF in " + path);
    std::vector<std::string> f = SplitCsvLine(text.substr(start, end - start));
    if (f.size() != 10) throw std::runtime_error("a row without ten fields in " + path);
    const bool summer = !f[8].empty();
    rows.push_back({f[0], std::stod(f[1]), std::stod(f[2]), f[3], std::stod(f[4]), std::stoi(f[5]),
                    summer ? std::stod(f[6]) : 0, summer ? std::stoi(f[7]) : 0, f[8], f[9]});
    start = end + 2;
  }
  return rows;
}

#endif
