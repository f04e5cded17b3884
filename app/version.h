// The program's one version number, read by the code and by the resource script.
#pragma once

#define QUENLARCH_VERSION_MAJOR 1
#define QUENLARCH_VERSION_MINOR 0
#define QUENLARCH_VERSION_PATCH 0
#define QUENLARCH_VERSION_BUILD 0

#define QUENLARCH_STRINGIFY2(x) #x
#define QUENLARCH_STRINGIFY(x) QUENLARCH_STRINGIFY2(x)
#define QUENLARCH_VERSION_TEXT                                                      \
  QUENLARCH_STRINGIFY(QUENLARCH_VERSION_MAJOR)                                      \
  "." QUENLARCH_STRINGIFY(QUENLARCH_VERSION_MINOR) "." QUENLARCH_STRINGIFY(         \
      QUENLARCH_VERSION_PATCH) "." QUENLARCH_STRINGIFY(QUENLARCH_VERSION_BUILD)
