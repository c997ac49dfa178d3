// The light template file: three light property records of 20 bytes each,
// no header, in the order ray, shade, reflect.
#ifndef KELVANE_LIGHTS_TEMPLATEFILE_H
#define KELVANE_LIGHTS_TEMPLATEFILE_H

#include <string>

#include "lights/LightProps.h"
#include "settings/AtomicFile.h"

constexpr const char* kTemplateFileName = "Lights.dat";

// Resets the three records to their defaults (the shade record without
// shadows), then reads whole records from `path` over them in order. Reading
// stops at the first record that is not there in full; bytes after the third
// record are ignored. A missing or unreadable file leaves the defaults. Never
// fails towards the caller.
void LoadTemplateFile(const std::string& path, TLightProps& ray, TLightProps& shade,
                      TLightProps& reflect);

// Replaces `path` with the three records, exactly 60 bytes. The previous file
// stays intact if anything fails. True when the new file is in place; the
// plug-in itself ignores the result.
bool SaveTemplateFile(const std::string& path, const TLightProps& ray, const TLightProps& shade,
                      const TLightProps& reflect, const TAtomicWriteOptions& options = {});

#endif
