// The source table of the shipped capitals lists (resources/locations/
// capitals.csv, code page 1252 like the lists): one row a capital, in the
// lists' order, with the decimal degrees and the zone the lists were made
// from. For tests that check a list entry against where it came from.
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
};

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
    if (f.size() != 6) throw std::runtime_error("a row without six fields in " + path);
    rows.push_back({f[0], std::stod(f[1]), std::stod(f[2]), f[3], std::stod(f[4]), std::stoi(f[5])});
    start = end + 2;
  }
  return rows;
}

#endif
