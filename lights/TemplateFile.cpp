#include "lights/TemplateFile.h"

#include <cstdio>
#include <cstring>

#include "core/FileCloser.h"

void LoadTemplateFile(const std::string& path, TLightProps& ray, TLightProps& shade,
                      TLightProps& reflect) {
  ResetTemplate(ray);
  ResetTemplate(shade);
  // The second light casts no shadows unless its stored record says so.
  shade.ShadowType = 0;
  ResetTemplate(reflect);

  FileCloser in{std::fopen(path.c_str(), "rb")};
  if (!in.file) return;
  for (TLightProps* props : {&ray, &shade, &reflect}) {
    unsigned char record[kLightPropsStoredSize];
    // A record cut short by the end of the file is not taken.
    if (std::fread(record, 1, sizeof record, in.file) != sizeof record) return;
    std::memcpy(props, record, sizeof record);
  }
}

bool SaveTemplateFile(const std::string& path, const TLightProps& ray, const TLightProps& shade,
                      const TLightProps& reflect, const TAtomicWriteOptions& options) {
  unsigned char content[3 * kLightPropsStoredSize];
  std::memcpy(content, &ray, kLightPropsStoredSize);
  std::memcpy(content + kLightPropsStoredSize, &shade, kLightPropsStoredSize);
  std::memcpy(content + 2 * kLightPropsStoredSize, &reflect, kLightPropsStoredSize);
  return WriteFileAtomically(path, content, sizeof content, options);
}
