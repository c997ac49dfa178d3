// The light template file "Lights.dat" read from any bytes: the records that
// are there in full, in the order ray, shade, reflect, are taken byte for
// byte; the others keep their defaults (the shade record without shadows);
// bytes after the third record are ignored. Saved again, the file is exactly
// the three records, 60 bytes.
#include <cstdint>
#include <cstring>
#include <string>

#include "lights/LightProps.h"
#include "lights/TemplateFile.h"
#include "tools/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = ScratchPath("lights");
  if (!WriteWholeFile(path, data, size)) return 0;
  TLightProps records[3];
  std::memset(records, 0xA5, sizeof records);  // what a caller held before
  LoadTemplateFile(path, records[0], records[1], records[2]);
  for (size_t r = 0; r < 3; ++r) {
    TLightProps expected;
    std::memcpy(&expected, &records[r], sizeof expected);
    if (size >= (r + 1) * kLightPropsStoredSize) {
      std::memcpy(&expected, data + r * kLightPropsStoredSize, kLightPropsStoredSize);
    } else {
      // Defaults over what the record held: CurrentIntensity and the
      // reserved bytes stay.
      std::memset(&expected, 0xA5, sizeof expected);
      ResetTemplate(expected);
      if (r == 1) expected.ShadowType = 0;
    }
    FUZZ_CHECK(std::memcmp(&expected, &records[r], sizeof expected) == 0, "record %zu of a %zu-byte file", r, size);
  }
  const std::string saved = path + ".out";
  FUZZ_CHECK(SaveTemplateFile(saved, records[0], records[1], records[2]), "save");
  const std::string bytes = ReadWholeFile(saved);
  FUZZ_CHECK(bytes.size() == 3 * kLightPropsStoredSize && std::memcmp(bytes.data(), records, bytes.size()) == 0,
             "saved %zu bytes", bytes.size());
  if (size >= bytes.size())
    FUZZ_CHECK(std::memcmp(bytes.data(), data, bytes.size()) == 0, "the first 60 bytes are not kept");
  return 0;
}
